/*
 * Enters, checks and posts the opening stock bill. Kind() hands the bill frame its callbacks,
 * which lead to LineFieldChanged and Totals while lines are edited, to CheckLines on save and to
 * Post on audit or un-audit. Typed text, barcodes and trace codes all end in FillLineFromDrug,
 * which looks the drug up in BM_YP and fills the current line, so callers make the wanted line
 * current first. Two warehouse notes kept as properties of the bill model supply the warehouse of
 * new lines; they must be refreshed whenever the department changes or a bill is opened.
 */
#include "OpeningStock.h"

#include "InsuranceSwitchboard.h"
#include "ApiService.h"
#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "NumberFormat.h"
#include "PriceChain.h"
#include "Rounding.h"
#include "SupervisionCodes.h"
#include "Database.h"


namespace OpeningStock {

// Also passed along with the trace-code rows, the audited mark of the supervision codes and the
// insurer upload, so all of them must keep using this one value.
const QString kKind = QStringLiteral("QCKCD");
const QString kCaption = QStringLiteral("期初药品库存单");

namespace {

const QString kHint = QStringLiteral("提示：");

QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }

// A value that does not parse as a date counts as empty too, not only a null one.
bool emptyDate(const QVariant &v) { return !Db::toDateTime(v).isValid(); }

} // namespace

// One set of hooks for the whole program, created on first use. A hook may be left unset: the code
// here tests each one before calling it and treats a missing picker as a cancelled choice.
EntryHooks &entryHooks()
{
    static EntryHooks hooks;
    return hooks;
}

// Gathers the lines into stock moves and hands them over in a single PostLines call. The moves
// carry the same figures for audit and un-audit; only the `audit` flag tells the direction. The
// drug's shelf life is written on the audit alone.
void Post(Db::Connection &db, const RowSet &header, const RowSet &lines, bool audit, const StockPosting::Rules &rules)
{
    const QString word = audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
    const QString department = header.value(0, QStringLiteral("BMBM")).toString();
    std::vector<StockPosting::StockMove> moves;
    // Runs from the last line to the first, so when two lines of one drug give different shelf
    // lives, the upper line is written last and its value stays.
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const QString cb = text(lines, row, QStringLiteral("CB"));
        // Lines with CB "N" move no stock. The test ignores `audit`, so an un-audit passes over
        // the same lines the audit did.
        if (cb == QLatin1String("N"))
            continue;
        const QString drug = text(lines, row, QStringLiteral("YPBM"));
        if (audit && cb == QLatin1String("A")) {
            // The shelf life follows the batch's own dates; a line missing either date has no
            // span to give, and the drug keeps its shelf life.
            const QDateTime made = Db::toDateTime(lines.value(row, QStringLiteral("SCRQ")));
            const QDateTime expires = Db::toDateTime(lines.value(row, QStringLiteral("YXQZ")));
            if (made.isValid() && expires.isValid()) {
                // A failure here is the old program's ignored update; the savepoint keeps the
                // transaction usable.
                try {
                    Db::Transaction sp(db);
                    // The shelf life is counted in days between the two dates, with the time of
                    // day dropped: made 2024-01-01 and expiring 2026-01-01 gives 731.
                    db.exec(QStringLiteral("update BM_YP set YXQX=? where BM=?"),
                            {int(made.date().daysTo(expires.date())), drug});
                    sp.commit();
                } catch (const Db::Error &) {
                }
            }
        }
        StockPosting::StockMove move;
        move.department = department;
        move.warehouseCode = text(lines, row, QStringLiteral("CKBM"));
        move.warehouseName = lines.value(row, QStringLiteral("CKMC")).toString();
        move.drugCode = drug;
        move.batch = lines.value(row, QStringLiteral("SCPH")).toString();
        move.quantity = number(lines, row, QStringLiteral("SL"));
        move.amount = number(lines, row, QStringLiteral("JE"));
        move.lentOut = number(lines, row, QStringLiteral("JCSL"));
        move.borrowedIn = number(lines, row, QStringLiteral("JRSL"));
        move.copied = StockPosting::OpeningStockCopies(lines, row);
        moves.push_back(std::move(move));
    }
    StockPosting::PostLines(db, moves, audit, word, rules);
    // Comes after the posting, so an exception from PostLines leaves the supervision codes
    // unmarked.
    SupervisionCodes::SetAudited(db, kKind, header.value(0, QStringLiteral("ID")).toString(), audit);
}

// True refuses the save. This is more than a test: it deletes lines without a drug, numbers the
// others and rewrites the header summary. Lines above a refused one have already been renumbered
// when it returns.
bool CheckLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    BillRowSet &header = bill.header();
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, QStringLiteral("YPBM")).isEmpty()) {
            // After a removal the next line has moved into `row`, so the index stays where it is;
            // advancing would skip that line. When the removal is refused the index must advance,
            // or the loop would never end.
            if (!lines.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        // Each later test overwrites the earlier finding, so one message names one field: a line
        // with CB "A" that lacks both warehouse and batch is reported for 生产批号.
        QString missing;
        if (text(lines, row, QStringLiteral("CKBM")).isEmpty())
            missing = QStringLiteral("仓库");
        // A blank quantity reads as 0 and is caught here as well.
        if (number(lines, row, QStringLiteral("SL")) == 0)
            missing = QStringLiteral("数量");
        if (text(lines, row, QStringLiteral("CB")) == QLatin1String("A") && text(lines, row, QStringLiteral("SCPH")).isEmpty())
            missing = QStringLiteral("生产批号");
        // The supervision code is demanded only when the drug is flagged for it (JG "T") and the
        // global setting JG_NEED is on.
        if (text(lines, row, QStringLiteral("JG")) == QLatin1String("T") && text(lines, row, QStringLiteral("UID")).isEmpty()
            && FormDM->GlobalSettings.JG_NEED)
            missing = QStringLiteral("电子监管码");
        // Only a line with a shelf life needs an expiry date; a blank YXQX reads as 0 and asks for
        // none.
        if (number(lines, row, QStringLiteral("YXQX")) > 0 && emptyDate(lines.value(row, QStringLiteral("YXQZ"))))
            missing = QStringLiteral("有效期至");
        if (!missing.isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(QStringLiteral("当前行的[") + missing + QStringLiteral("]还没有填写呢！"), kHint);
            return true;
        }
        // Numbers stay gapless because blank lines are already gone: of three lines with the
        // middle one blank, the remaining two get 1 and 2.
        lines.setValue(row, QStringLiteral("NB"), row + 1);
        // The summary names the first line that has a drug, and is rewritten at each check because
        // that line may have changed.
        if (row == 0)
            header.setValue(0, QStringLiteral("ZY"),
                            QStringLiteral("期初库存[") + lines.value(0, QStringLiteral("YPMC")).toString() + QStringLiteral("]"));
        ++row;
    }
    // Also reached when the bill had nothing but blank lines, all removed above.
    if (lines.rowCount() == 0) {
        FormDM->prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kHint);
        return true;
    }
    return false;
}

// Recalculates what depends on the edited field. It is also called directly by FillLineFromDrug
// after setting the price, so a filled line gets its amount by the same path as a typed one.
void LineFieldChanged(BillModel &bill, int row, const QString &field)
{
    BillRowSet &lines = bill.lines();
    // FillLineFromDrug and PriceChain are given no row number, so the edited line has to be the
    // current one before either is used.
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        // Typed text names the drug; text that names none leaves the line without one.
        const QString typed = text(lines, row, field);
        if (!typed.isEmpty() && !FillLineFromDrug(bill, typed, 2))
            lines.setValue(row, field, QVariant());
        return;
    }
    PriceChain chain(lines, PriceChain::Side::Purchase);
    // JE is SL times DJ, rounded as money: 3 at 2.50 gives 7.50. SL and DJ are read at the time of
    // the call, so the lambda must run after the quantity has been split.
    const auto amount = [&] {
        lines.setValue(row, QStringLiteral("JE"),
                       DMForm::RoundMoney(QStringLiteral("金额"),
                                          number(lines, row, QStringLiteral("SL")) * number(lines, row, QStringLiteral("DJ"))));
    };
    if (field == QLatin1String("SL") || field == QLatin1String("DJ")) {
        chain.SplitQuantity(QStringLiteral("SL"));
        amount();
    } else if (field == QLatin1String("JS") || field == QLatin1String("SS")) {
        // For an edit of JS or SS the split has to come first, because the amount is taken from SL
        // and not from the field just typed.
        chain.SplitQuantity(field);
        amount();
    } else if (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ")) {
        chain.DeriveExpiryDates(field);
    }
}

// Adds up the stored line amounts instead of multiplying again, so the header total agrees with
// the rounded amounts on the lines.
void Totals(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    double quantity = 0, amount = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        quantity += number(lines, row, QStringLiteral("SL"));
        amount += number(lines, row, QStringLiteral("JE"));
    }
    // While the bill has no header row there is nowhere to put the totals.
    if (bill.header().rowCount() > 0) {
        bill.header().setValue(0, QStringLiteral("ZSL"), quantity);
        bill.header().setValue(0, QStringLiteral("ZJE"), amount);
    }
}

namespace {

// What the form remembers of the bill being entered: the department's default warehouse and the
// warehouse last set on a line. Kept on the model, so every bill has its own.
const char *const kDefaultWarehouse = "openingStockDefaultWarehouse";
const char *const kLastWarehouse = "openingStockLastWarehouse";

// A note is a list of code and name. A property never set gives an empty list, which fails the
// size test and reads as "no warehouse".
BLL_2::Warehouse warehouseNote(const BillModel &bill, const char *name)
{
    const QStringList v = bill.property(name).toStringList();
    return v.size() == 2 ? BLL_2::Warehouse{v[0], v[1]} : BLL_2::Warehouse{};
}

void setWarehouseNote(BillModel &bill, const char *name, const BLL_2::Warehouse &w)
{
    bill.setProperty(name, QStringList{w.code, w.name});
}

// The department's default warehouse is read again and the last one set forgotten.
void rememberDepartment(BillModel &bill)
{
    const QString department = bill.header().rowCount() > 0 ? text(bill.header(), 0, QStringLiteral("BMBM")) : QString();
    setWarehouseNote(bill, kDefaultWarehouse,
                     department.isEmpty() ? BLL_2::Warehouse{} : BLL_2::DefaultWarehouse(department));
    // Warehouses belong to a department, so one set under the former department must not be
    // offered to lines of the new one.
    setWarehouseNote(bill, kLastWarehouse, {});
}

// The warehouse a drug's line takes: the department's default, else the default for the drug's
// storage condition, else the warehouse last set on a line.
BLL_2::Warehouse lineWarehouse(BillModel &bill, const QString &department, const QString &storageCondition)
{
    BLL_2::Warehouse w = warehouseNote(bill, kDefaultWarehouse);
    if (w.code.isEmpty())
        w = BLL_2::DefaultWarehouse(department, storageCondition);
    // The result may still be empty; the line then stays without a warehouse until CheckLines
    // refuses it.
    if (w.code.isEmpty())
        w = warehouseNote(bill, kLastWarehouse);
    return w;
}

// Pairs of line field and BM_YP column. FillLineFromDrug overwrites all of these fields, while
// CompleteImportedLines fills only the blank ones. CB and JG carry the drug flags that CheckLines
// and Post later decide by.
const QList<QPair<QString, QString>> &drugCopies()
{
    static const QList<QPair<QString, QString>> copies{
        {"YPBM", "BM"},   {"YPTM", "TM"},   {"YPMC", "MC"},   {"YPGG", "GG"},   {"JXMC", "JXMC"},
        {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"YXQX", "YXQX"}, {"JLDW", "JLDW"},
        {"MJSL", "MJSL"}, {"CB", "CB_FLAG"}, {"JG", "JG_FLAG"}};
    return copies;
}

// A zero is not empty, since its text is "0"; an imported 0 is therefore kept.
bool emptyValue(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

} // namespace

// `mode` decides both the search and the line used. Modes 1 and 4 take `key` as an exact drug
// code, 5 as a supervision code, and 2 and 3 as free text. Modes 1 and 2 overwrite the current
// line, while 3 and above start a new line when the current one already has a drug.
bool FillLineFromDrug(BillModel &bill, const QString &key, int mode)
{
    BillRowSet &header = bill.header();
    BillRowSet &lines = bill.lines();
    if (header.rowCount() == 0)
        return false;
    const QString department = text(header, 0, QStringLiteral("BMBM"));
    // CheckFilled gives true when the value is missing, so true means stop here.
    if (BLL_2::CheckFilled(department, QStringLiteral("部门")))
        return false;

    Db::Connection &db = bill.connection();
    // The QY_FLAG parameter stands first because its mark does; further parameters must be
    // appended in the order of the marks added below. Disabled drugs are never found.
    QString sql = QStringLiteral("select * from BM_YP where QY_FLAG=? and ");
    Db::Params params{QStringLiteral("T")};
    if (mode == 1 || mode == 4) {
        sql += QStringLiteral("BM=?");
        params << key;
    } else if (mode == 5) {
        // The first seven characters of a supervision code name the drug's code prefix.
        sql += QStringLiteral("ID like ? escape '\\'");
        params << QLatin1Char('%') + Db::escapeLike(key.left(7)) + QLatin1Char('%');
    } else {
        // Barcode and drug code must match exactly, while JP and PZWH may contain the text
        // anywhere: "amx" searches for %amx%. The escaping keeps a typed % or _ from acting as a
        // wildcard.
        const QString pattern = QLatin1Char('%') + Db::escapeLike(key) + QLatin1Char('%');
        sql += QStringLiteral("(TM=? or BM=? or JP like ? escape '\\' or PZWH like ? escape '\\')");
        params << key << key << pattern << pattern;
    }
    const Db::Rows drugs = db.select(sql + QStringLiteral(" order by LB,BM"), params);
    if (drugs.empty()) {
        if (FormDM->prompter().askYesNo(QStringLiteral("无符合条件的药品,您打算现在添加吗?"), kHint, PromptButton::No)
            && entryHooks().addNewDrug) {
            const QStringList codes = entryHooks().addNewDrug();
            if (!codes.isEmpty())
                FillLineFromDrug(bill, codes.first(), 1);
        }
        return false;
    }
    // A single match is taken without asking. With several, a missing picker or an index out of
    // range leaves the line untouched.
    int chosen = 0;
    if (drugs.size() > 1) {
        chosen = entryHooks().chooseDrug ? entryHooks().chooseDrug(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    const Db::Row &d = drugs[size_t(chosen)];

    int row = lines.currentRow();
    // Scanning onto a line that already has a drug adds a line, while typing there replaces the
    // drug. An empty current line is used in either case.
    if (row < 0 || (mode >= 3 && !text(lines, row, QStringLiteral("YPBM")).isEmpty()))
        row = bill.appendLine();
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    for (const auto &c : drugCopies())
        lines.setValue(row, c.first, d.value(c.second));
    // Batch and dates belong to the goods and not to the drug record, so values left from a former
    // drug must not stay on the line.
    for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
        lines.setValue(row, QString::fromLatin1(f), QVariant());
    // The line starts with one unit, counted wholly in SS and not in JS, so the three quantities
    // agree before the first edit.
    lines.setValue(row, QStringLiteral("SL"), 1);
    lines.setValue(row, QStringLiteral("SS"), 1);
    lines.setValue(row, QStringLiteral("JS"), 0);

    const BLL_2::Warehouse warehouse = lineWarehouse(bill, department, d.text(QStringLiteral("CCTJ")));
    lines.setValue(row, QStringLiteral("CKBM"), warehouse.code);
    lines.setValue(row, QStringLiteral("CKMC"), warehouse.name);
    // The batch argument is empty because the batch was cleared just above.
    lines.setValue(row, QStringLiteral("HWBH"),
                   BLL_2::StockLocation(department, warehouse.code, d.text(QStringLiteral("BM")), QString(),
                                        d.text(QStringLiteral("HWBH")), 1));
    lines.setValue(row, QStringLiteral("DJ"), d.number(QStringLiteral("JJ")));
    // Needs SL and DJ to be in place already; with SL 1 the first amount is simply the drug's JJ,
    // rounded.
    LineFieldChanged(bill, row, QStringLiteral("DJ"));
    if (mode == 5) {
        lines.setCurrentRow(row);
        BLL_2::AddTraceCodeRow(lines, bill.traceCodes(), kKind, bill.billId(), department, key, 1);
    }
    bill.recalcTotals();
    return true;
}

// Handles text typed into the drug column of `row`; blank text or a row outside the set changes
// nothing.
bool DrugTyped(BillModel &bill, int row, const QString &typed)
{
    const QString key = typed.trimmed();
    BillRowSet &lines = bill.lines();
    if (key.isEmpty() || row < 0 || row >= lines.rowCount())
        return false;
    lines.setCurrentRow(row);
    // The codes were scanned for the drug the line has.
    if (!text(lines, row, QStringLiteral("UID")).isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("该行已输入有[电子监管码]，不能再修改[药品编码]！"), kHint);
        return false;
    }
    // A trace code in this column takes the scanning path, so it may land on a new line when this
    // one has a drug. Other text replaces the drug here.
    if (DMForm::IsTraceCode(key))
        return TraceCodeScanned(bill, key);
    return FillLineFromDrug(bill, key, 2);
}

// The duplicate test runs before the drug lookup, so a code scanned twice neither adds a line nor
// changes one. The batch lookup comes last, because its answer is written to the line just filled.
bool TraceCodeScanned(BillModel &bill, const QString &code)
{
    BillRowSet &codes = bill.traceCodes();
    for (int r = 0; r < codes.rowCount(); ++r)
        if (text(codes, r, QStringLiteral("CODE")) == code) {
            FormDM->prompter().warn(QStringLiteral("该电子监管码重复(已扫过)！"), kHint);
            return false;
        }
    if (!FillLineFromDrug(bill, code, 5))
        return false;
    QString batch, made, expires;
    // The hook, when set, takes the place of the service call and must fill the same three texts.
    const bool known = entryHooks().traceBatch
                           ? entryHooks().traceBatch(code, batch, made, expires)
                           : ApiService::GetTraceCodeBatch(code, QStringLiteral("PurchaseWareHouseIn"), batch, made, expires);
    // The drug is on the line already, so the scan still succeeds; batch and dates stay blank to
    // be typed in.
    if (!known)
        return true;
    BillRowSet &lines = bill.lines();
    // FillLineFromDrug left the line it filled as the current one, which may differ from the line
    // that was current before the scan.
    const int row = lines.currentRow();
    lines.setValue(row, QStringLiteral("SCPH"), batch);
    // A date text that cannot be parsed is stored as an empty value, which CheckLines can then
    // recognise as missing.
    const QDateTime madeOn = BLL_2::ParseDateTimeText(made), expiresOn = BLL_2::ParseDateTimeText(expires);
    lines.setValue(row, QStringLiteral("SCRQ"), madeOn.isValid() ? QVariant(madeOn) : QVariant());
    lines.setValue(row, QStringLiteral("YXQZ"), expiresOn.isValid() ? QVariant(expiresOn) : QVariant());
    // The batch is copied to the code's own row as well; searching from the end meets the latest
    // rows first.
    for (int r = codes.rowCount() - 1; r >= 0; --r)
        if (text(codes, r, QStringLiteral("CODE")) == code) {
            codes.setValue(r, QStringLiteral("SCPH"), batch);
            break;
        }
    return true;
}

// The order of tests matters: quantity or price entry first, then trace code, then known barcode,
// and whatever is left serves as search text. Quantity and price change the current line and do
// nothing when there is none.
void BarcodeEntered(BillModel &bill, const QString &entered)
{
    const QString code = entered.trimmed();
    if (code.isEmpty())
        return;
    BillRowSet &lines = bill.lines();
    const int row = lines.currentRow();
    if (DMForm::IsQuantityEntry(code) || DMForm::IsPriceEntry(code)) {
        if (row < 0)
            return;
        const bool quantity = DMForm::IsQuantityEntry(code);
        // A quantity entry carries a one-character prefix that is cut off before conversion; a
        // price entry is converted whole.
        lines.edit(row, quantity ? QStringLiteral("SL") : QStringLiteral("DJ"), (quantity ? code.mid(1) : code).toDouble());
        return;
    }
    if (DMForm::IsTraceCode(code)) {
        TraceCodeScanned(bill, code);
        return;
    }
    // A barcode that resolves gives an exact drug code (mode 4); otherwise the raw text is
    // searched (mode 3). Both keep a line that already has a drug and start a new one.
    const QString drug = BLL_2::DrugCodeOfBarcode(code);
    if (drug.isEmpty())
        FillLineFromDrug(bill, code, 3);
    else
        FillLineFromDrug(bill, drug, 4);
}

// False rejects the typed text. JS needs a pack size (MJSL) above 0, YXQZ needs a shelf life, and
// SCPH needs CB "A"; other fields are accepted unchanged. `typed` may be rewritten in place, so
// the caller must use it after the call.
bool AcceptTypedText(const RowSet &lines, int row, const QString &field, QString &typed)
{
    if (field.compare(QLatin1String("JS"), Qt::CaseInsensitive) == 0)
        return number(lines, row, QStringLiteral("MJSL")) > 0;
    if (field.compare(QLatin1String("YXQZ"), Qt::CaseInsensitive) == 0)
        return number(lines, row, QStringLiteral("YXQX")) > 0;
    if (field.compare(QLatin1String("SCPH"), Qt::CaseInsensitive) == 0) {
        if (text(lines, row, QStringLiteral("CB")) != QLatin1String("A"))
            return false;
        typed = DMForm::ExtractCodeFromUrl(typed.trimmed());
    }
    return true;
}

// The row and the header must exist; callers here make sure of it through warehouseLineReady. The
// location is looked up again because the old one belonged to the former warehouse, and the choice
// is remembered for later lines that have no default.
void SetLineWarehouse(BillModel &bill, int row, const QString &code, const QString &name)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, QStringLiteral("CKBM"), code);
    lines.setValue(row, QStringLiteral("CKMC"), name);
    setWarehouseNote(bill, kLastWarehouse, {code, name});
    lines.setValue(row, QStringLiteral("HWBH"),
                   BLL_2::StockLocation(text(bill.header(), 0, QStringLiteral("BMBM")), code,
                                        text(lines, row, QStringLiteral("YPBM")), text(lines, row, QStringLiteral("SCPH")),
                                        QString(), 3));
}

// Makes `row` current when it is a line of an open bill; false (after the message) without its drug.
static bool warehouseLineReady(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    if (row < 0 || row >= lines.rowCount() || bill.header().rowCount() == 0)
        return false;
    lines.setCurrentRow(row);
    return !BLL_2::CheckFilled(text(lines, row, QStringLiteral("YPBM")), QStringLiteral("药品编码"));
}

// The line is written only after a confirmed choice, so a cancelled one leaves warehouse and
// location as they were.
bool ChooseLineWarehouse(BillModel &bill, int row)
{
    if (!warehouseLineReady(bill, row))
        return false;
    QString code, name;
    if (!entryHooks().chooseWarehouse
        || !entryHooks().chooseWarehouse(code, name, text(bill.header(), 0, QStringLiteral("BMBM"))))
        return false;
    SetLineWarehouse(bill, row, code, name);
    return true;
}

bool WarehouseTyped(BillModel &bill, int row, const QString &typed)
{
    if (!warehouseLineReady(bill, row))
        return false;
    // Only an enabled warehouse of the bill's own department matches; a code of another department
    // opens the pick-list instead.
    const Db::Row w = bill.connection().first(QStringLiteral("select BM,MC from BM_CK where BM=? and BMBM=? and QY_FLAG=?"),
                                              {typed.trimmed(), text(bill.header(), 0, QStringLiteral("BMBM")),
                                               QStringLiteral("T")});
    if (w.count() == 0)
        return ChooseLineWarehouse(bill, row);
    SetLineWarehouse(bill, row, w.text(QStringLiteral("BM")), w.text(QStringLiteral("MC")));
    return true;
}

BLL_2::Warehouse DepartmentWarehouse(const BillModel &bill) { return warehouseNote(bill, kDefaultWarehouse); }

// With a department default the columns need no entry and are hidden. An audited bill shows them
// regardless, since the default is read on opening and need not equal what its lines hold.
bool WarehouseColumnsShown(const BillModel &bill)
{
    return DepartmentWarehouse(bill).code.isEmpty() || bill.isAudited();
}

// Completes imported lines from the drug record without replacing values the import supplied.
// Lines with neither code nor barcode, or with no matching drug, are left as they are.
void CompleteImportedLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    const QString department = text(bill.header(), 0, QStringLiteral("BMBM"));
    Db::Connection &db = bill.connection();
    const int current = lines.currentRow();
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString code = text(lines, row, QStringLiteral("YPBM"));
        const QString barcode = text(lines, row, QStringLiteral("YPTM"));
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        // The drug code takes precedence; the barcode is used only when the code is blank. Unlike
        // FillLineFromDrug, this lookup does not ask for QY_FLAG.
        const Db::Row d = code.isEmpty() ? db.first(QStringLiteral("select * from BM_YP where TM=?"), {barcode})
                                         : db.first(QStringLiteral("select * from BM_YP where BM=?"), {code});
        if (d.count() == 0)
            continue;
        lines.setCurrentRow(row);
        for (const auto &c : drugCopies())
            if (emptyValue(lines.value(row, c.first)))
                lines.setValue(row, c.first, d.value(c.second));
        if (text(lines, row, QStringLiteral("CKBM")).isEmpty()) {
            const BLL_2::Warehouse w = lineWarehouse(bill, department, d.text(QStringLiteral("CCTJ")));
            lines.setValue(row, QStringLiteral("CKBM"), w.code);
            lines.setValue(row, QStringLiteral("CKMC"), w.name);
        }
        // Must follow the warehouse step, because the location is looked up for the CKBM now on
        // the line, whether imported or just assigned.
        if (text(lines, row, QStringLiteral("HWBH")).isEmpty())
            lines.setValue(row, QStringLiteral("HWBH"),
                           BLL_2::StockLocation(department, text(lines, row, QStringLiteral("CKBM")), d.text(QStringLiteral("BM")),
                                                text(lines, row, QStringLiteral("SCPH")), d.text(QStringLiteral("HWBH")), 1));
        BLL_2::SplitImportedQuantity(lines, row);
    }
    // The loop moved the current row, so the user's position is put back; without a former current
    // row there is nothing to restore.
    if (current >= 0 && current < lines.rowCount())
        lines.setCurrentRow(current);
    bill.recalcTotals();
}

QHash<QString, QString> FooterTexts(const RowSet &lines)
{
    QHash<QString, QString> footers;
    // This setting governs SL, JCSL and JRSL; amount, JS and SS are fixed at 2 decimals.
    const int quantityDecimals = FormDM->GlobalSettings.QuantityDecimals;
    const QList<QPair<const char *, int>> sums{{"SL", quantityDecimals}, {"JCSL", quantityDecimals},
                                               {"JRSL", quantityDecimals}, {"JE", 2},
                                               {"JS", 2},                  {"SS", 2}};
    for (const auto &[field, decimals] : sums) {
        double total = 0;
        for (int row = 0; row < lines.rowCount(); ++row)
            total += number(lines, row, QString::fromLatin1(field));
        footers.insert(QString::fromLatin1(field), DMForm::FormatNumber(12, decimals, false, total));
    }
    footers.insert(QStringLiteral("YPBM"), QStringLiteral("合  计"));
    return footers;
}

// The callbacks receive the bill as an argument and capture nothing but a lambda copied by value,
// so the returned BillKind holds no reference to a particular bill.
BillKind Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = kCaption;
    k.hasSettlement = false;
    k.hasTraceCodes = true;
    const auto departmentName = [](BillModel &bill) {
        const QString department = text(bill.header(), 0, QStringLiteral("BMBM"));
        if (!department.isEmpty())
            bill.header().setValue(0, QStringLiteral("BMMC"),
                                   bill.connection().scalar(QStringLiteral("select MC from BM_BM where BM=?"), {department}));
    };
    k.headerDefaults = [departmentName](BillModel &bill) {
        departmentName(bill);
        rememberDepartment(bill);
    };
    // The warehouse notes live only on the model and are not read with the bill, so they are
    // rebuilt after each opening.
    k.afterOpen = [](BillModel &bill) { rememberDepartment(bill); };
    k.headerFieldChanged = [departmentName](BillModel &bill, const QString &field) {
        if (field != QLatin1String("BMBM"))
            return;
        departmentName(bill);
        rememberDepartment(bill);
        // Has to come after rememberDepartment; read earlier, it would give the former
        // department's default and assign that to the lines.
        const BLL_2::Warehouse w = DepartmentWarehouse(bill);
        BLL_2::AssignLineWarehouses(bill.lines(), text(bill.header(), 0, field), w.code, w.name);
    };
    k.lineFieldChanged = [](BillModel &bill, int row, const QString &field) { LineFieldChanged(bill, row, field); };
    k.totals = [](BillModel &bill) { Totals(bill); };
    k.checkSave = [](BillModel &bill) {
        // The department is tested first, so a bill without one is refused before CheckLines
        // deletes or renumbers lines.
        if (BLL_2::CheckFilled(bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed(), QStringLiteral("部门")))
            return true;
        return CheckLines(bill);
    };
    // The insurer is told of the bill before it is posted (易联众); its refusal stops the audit.
    k.checkAudit = [](BillModel &bill, bool audit) {
        // True refuses. On un-audit the && stops at once and nothing is uploaded.
        return audit && !DMForm::UploadBillToInsurance(kKind, bill.header(), bill.lines());
    };
    k.post = [](const BillPosting &p) {
        // The rules are read at each posting and not when the kind is built, so a changed setting
        // applies to the next audit.
        Post(p.db, p.bill.header(), p.bill.lines(), p.audit, StockPosting::Rules::current());
    };
    return k;
}

} // namespace OpeningStock
