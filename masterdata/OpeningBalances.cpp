/*
 * Implements two opening bills, one for partner balances and one for account balances, each
 * described by a BillKind whose callbacks lead into the functions of its namespace. Partner lines
 * are filled from typed codes or pick dialogs, checked on saving, and added to or taken from
 * BM_WLDW by Post when the audit state changes. Account lines form a tree through KMID and FL; a
 * changed amount runs through RollUp to the parent accounts, and Balance derives the closing side.
 * Pull links the two, summing audited partner and stock opening bills into account lines.
 */
#include "OpeningBalances.h"

#include "BillModel.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "NumberFormat.h"
#include "Rounding.h"

#include <cmath>

namespace {

const QString kHint = QStringLiteral("提示：");

QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }
// A zero becomes null, so an account without an amount holds no value instead of 0.
QVariant amountValue(double v) { return v == 0 ? QVariant() : QVariant(v); }

} // namespace

namespace OpeningPartnerBalances {

const QString kKind = QStringLiteral("QCWLD");
const QString kCaption = QStringLiteral("期初往来余额单");
// The DJLX value that marks a line as entered on this bill. lineDefaults writes it;
// DuplicateMessage and Post select lines by it.
const QString kOwnLines = QStringLiteral("期初往来余额单");

namespace {

const QString kReceivable = QStringLiteral("应收账款");
const QString kPayable = QStringLiteral("应付账款");

// The balance columns a line of each kind moves, by the amount that moves them.
struct Movement {
    const char *column;
    const char *amount;
};

// One line can move several balances. A 会员充值 line with YJS 500, EJS 120 and WJS 380 adds 500 to
// CARD_CZ, 120 to CARD_XF and 380 to both CARD_YE and YUSYE. An unknown kind gives an empty list,
// and Post then leaves the partner alone.
QList<Movement> movementsOf(const QString &kind)
{
    if (kind == QStringLiteral("应收账款"))
        return {{"YINSYE", "WJS"}};
    if (kind == QStringLiteral("应付账款"))
        return {{"YINFYE", "WJS"}};
    if (kind == QStringLiteral("预收账款"))
        return {{"YUSYE", "WJS"}};
    if (kind == QStringLiteral("预付账款"))
        return {{"YUFYE", "WJS"}};
    if (kind == QStringLiteral("累计消费"))
        return {{"LJXF", "WJS"}};
    if (kind == QStringLiteral("会员充值"))
        return {{"CARD_CZ", "YJS"}, {"CARD_XF", "EJS"}, {"CARD_YE", "WJS"}, {"YUSYE", "WJS"}};
    if (kind == QStringLiteral("会员积分"))
        return {{"LJJF", "YJS"}, {"DXJF", "EJS"}, {"SYJF", "WJS"}};
    return {};
}

// Copies the partner into the line and proposes the rest: a partner with DWLX 1 starts as 应付账款,
// any other as 应收账款, due on the work date. LLR holds an employee code, so the name is looked up;
// without a code the employee name is emptied.
void setPartner(BillModel &bill, int row, const Db::Row &p)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, QStringLiteral("DWBM"), p.value(QStringLiteral("BM")));
    lines.setValue(row, QStringLiteral("DWMC"), p.value(QStringLiteral("MC")));
    const QString kind = p.integer(QStringLiteral("DWLX")) == 1 ? kPayable : kReceivable;
    lines.setValue(row, QStringLiteral("KXLX"), kind);
    lines.setValue(row, QStringLiteral("JSQZ"), QDateTime(FormDM->WorkDate, QTime()));
    const QString employee = p.text(QStringLiteral("LLR"));
    lines.setValue(row, QStringLiteral("JBRMC"),
                   employee.isEmpty() ? QString() : DMForm::LookupName(QStringLiteral("BM_YG"), employee));
}

} // namespace

const QStringList &ItemKinds()
{
    static const QStringList k{QStringLiteral("应收账款"), QStringLiteral("应付账款"), QStringLiteral("预收账款"),
                               QStringLiteral("预付账款"), QStringLiteral("会员充值"), QStringLiteral("会员积分"),
                               QStringLiteral("累计消费")};
    return k;
}

QStringList NoteLines()
{
    return {QStringLiteral("当[款项类型]为[累计消费]时,[应结算金额]、[已结算金额]及[结算期至]没有意义,[未结算金额]表示[累计消费]。"),
            QStringLiteral("当[款项类型]为[会员充值]时,[应结算金额]表示[累计充值]、[已结算金额]表示[累计消费],[未结算金额]表示[当前余额],[结算期至]没有意义。"),
            QStringLiteral("当[款项类型]为[会员积分]时,[应结算金额]表示[累计积分]、[已结算金额]表示[兑现积分],[未结算金额]表示[剩余积分],[结算期至]没有意义。")};
}

EntryHooks &entryHooks()
{
    // One shared set of dialog callbacks serves all bills. The callers test a callback before
    // using it, so an unset one counts as a cancelled choice.
    static EntryHooks hooks;
    return hooks;
}

// Returns true only when a partner was written to the line. A code from the pick list must match
// exactly; typed text may be the exact code or a part of JP, so it can match several partners.
bool PartnerEntered(BillModel &bill, int row, const QString &typed, bool fromPickList)
{
    const QString key = typed.trimmed();
    BillRowSet &lines = bill.lines();
    if (key.isEmpty() || row < 0 || row >= lines.rowCount())
        return false;
    Db::Connection &db = bill.connection();
    // The typed text is escaped before the wildcards are put around it, so that "ab" searches for
    // "%ab%" and wildcard characters typed by the operator are not meant as patterns. The
    // parameter order follows the two question marks.
    const Db::Rows partners =
        fromPickList ? db.select(QStringLiteral("select * from BM_WLDW where BM=?"), {key})
                     : db.select(QStringLiteral("select * from BM_WLDW where BM=? or ")
                                     + db.dialect().likeCaseless(QStringLiteral("JP")) + QStringLiteral(" order by BM"),
                                 {key, QLatin1Char('%') + Db::escapeLike(key) + QLatin1Char('%')});
    if (partners.empty()) {
        if (fromPickList)
            return false;
        FormDM->prompter().warn(QStringLiteral("无符合条件的往来单位！"), kHint);
        // A failed search empties the old partner and employee, so the line cannot keep a partner
        // that no longer fits what was typed. CheckLines later removes such a line, because its
        // DWBM is empty.
        for (const char *f : {"DWBM", "DWMC", "JBRMC"})
            lines.setValue(row, QString::fromLatin1(f), QVariant());
        lines.setValue(row, QStringLiteral("KXLX"), kReceivable);
        return false;
    }
    int chosen = 0;
    if (partners.size() > 1) {
        // Several matches need a choice. Without a callback the index is -1, and an index outside
        // the list is treated like a cancel: the line stays as it was.
        chosen = entryHooks().choosePartnerAmong ? entryHooks().choosePartnerAmong(partners) : -1;
        if (chosen < 0 || chosen >= int(partners.size()))
            return false;
    }
    setPartner(bill, row, partners[size_t(chosen)]);
    return true;
}

bool ChooseLinePartner(BillModel &bill, int row)
{
    QString code, name;
    if (!bill.controls().editable || !entryHooks().choosePartner || !entryHooks().choosePartner(code, name))
        return false;
    return PartnerEntered(bill, row, code, true);
}

// Accepts the exact code of an enabled department. Anything else opens the department choice,
// whose result becomes the result here.
bool DepartmentEntered(BillModel &bill, int row, const QString &typed)
{
    BillRowSet &lines = bill.lines();
    if (row < 0 || row >= lines.rowCount())
        return false;
    const Db::Row d = bill.connection().first(QStringLiteral("select BM,MC from BM_BM where BM=? and QY_FLAG=?"),
                                              {typed.trimmed(), QStringLiteral("T")});
    if (d.count() == 0)
        return ChooseLineDepartment(bill, row);
    lines.setValue(row, QStringLiteral("BMBM"), d.value(QStringLiteral("BM")));
    lines.setValue(row, QStringLiteral("BMMC"), d.value(QStringLiteral("MC")));
    return true;
}

bool ChooseLineDepartment(BillModel &bill, int row)
{
    QString code, name;
    if (!bill.controls().editable || !entryHooks().chooseDepartment || !entryHooks().chooseDepartment(code, name))
        return false;
    bill.lines().setValue(row, QStringLiteral("BMBM"), code);
    bill.lines().setValue(row, QStringLiteral("BMMC"), name);
    return true;
}

namespace {

// Offers the employees for the line's department, with the typed text as filter, and stores the
// chosen name; the code is not kept in the line.
bool chooseEmployee(BillModel &bill, int row, const QString &filter)
{
    QString code, name;
    const QString department = text(bill.lines(), row, QStringLiteral("BMBM"));
    if (!entryHooks().chooseEmployee || !entryHooks().chooseEmployee(code, name, filter, department))
        return false;
    bill.lines().setValue(row, QStringLiteral("JBRMC"), name);
    return true;
}

} // namespace

bool EmployeeEntered(BillModel &bill, int row, const QString &typed)
{
    BillRowSet &lines = bill.lines();
    if (row < 0 || row >= lines.rowCount())
        return false;
    // The department has to be there first, because the employee is looked up by code within it. A
    // true result of CheckFilled ends the entry.
    const QString department = text(lines, row, QStringLiteral("BMBM"));
    if (BLL_2::CheckFilled(department, QStringLiteral("部门")))
        return false;
    const Db::Row e = bill.connection().first(QStringLiteral("select MC from BM_YG where BM=? and BMBM=? and QY_FLAG=?"),
                                              {typed.trimmed(), department, QStringLiteral("T")});
    // No enabled employee of this department has the code, so the typed text becomes the filter of
    // the choice dialog.
    if (e.count() == 0)
        return chooseEmployee(bill, row, typed.trimmed());
    lines.setValue(row, QStringLiteral("JBRMC"), e.value(QStringLiteral("MC")));
    return true;
}

bool ChooseLineEmployee(BillModel &bill, int row)
{
    if (!bill.controls().editable || row < 0 || row >= bill.lines().rowCount())
        return false;
    if (BLL_2::CheckFilled(text(bill.lines(), row, QStringLiteral("BMBM")), QStringLiteral("部门")))
        return false;
    return chooseEmployee(bill, row, QString());
}

// Returns true when saving must stop. Lines without a partner are dropped silently, the first
// incomplete line is made current and reported, and a bill left without lines is refused.
bool CheckLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    BillRowSet &header = bill.header();
    // The loop header does not advance the row: after a removal the next line has moved to the
    // same index and must be looked at there.
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, QStringLiteral("DWBM")).isEmpty()) {
            if (!lines.removeRow(row))
                ++row; // kept by a read-only set
            continue;
        }
        // Later tests overwrite earlier ones, so a line lacking all three values is reported for
        // 款项类型, then for 部门 on the next try, and last for 经办人.
        QString missing;
        if (text(lines, row, QStringLiteral("JBRMC")).isEmpty())
            missing = QStringLiteral("经办人");
        if (text(lines, row, QStringLiteral("BMBM")).isEmpty())
            missing = QStringLiteral("部门");
        if (text(lines, row, QStringLiteral("KXLX")).isEmpty())
            missing = QStringLiteral("款项类型");
        if (!missing.isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(QStringLiteral("当前行的[") + missing + QStringLiteral("]还没有填写呢！"), kHint);
            return true;
        }
        // Numbers the kept lines without gaps: if the second of three lines was empty, the other
        // two get 1 and 2. DuplicateMessage orders by this NB.
        lines.setValue(row, QStringLiteral("NB"), row + 1);
        // The header summary names the partner of the first kept line, so it is set only after
        // empty lines before it are gone.
        if (row == 0)
            header.setValue(0, QStringLiteral("ZY"),
                            QStringLiteral("期初往来余额[") + lines.value(0, QStringLiteral("DWMC")).toString() + QStringLiteral("]"));
        ++row;
    }
    if (lines.rowCount() == 0) {
        FormDM->prompter().warn(QStringLiteral("还没有填写往来余额明细呢！"), kHint);
        return true;
    }
    return false;
}

// Looks in the stored lines, not in the grid, for a partner name and kind that occur more than
// once, and returns the message for the one with the lowest NB. Two 应收账款 lines of one partner give
// N = 2 and the advice to use two bills. An empty string means no duplicates.
QString DuplicateMessage(Db::Connection &db, const QString &billId)
{
    const Db::Row r = db.first(
        db.dialect().limit(QStringLiteral("select DWMC,KXLX,count(*) as N from QCWLD_MX where ID=? and DJLX=? "
                                          "group by DWMC,KXLX having count(*)>1 order by min(NB)"),
                           1),
        {billId, kOwnLines});
    if (r.count() == 0)
        return {};
    const QString n = QString::number(r.integer(QStringLiteral("N")));
    return QStringLiteral("[") + r.text(QStringLiteral("DWMC")) + QStringLiteral("]的[") + r.text(QStringLiteral("KXLX"))
           + QStringLiteral("]在本单中有[") + n + QStringLiteral("]条记录!\r\r为了方便会计核算，请将它们分开，用[") + n
           + QStringLiteral("]个[期初往来余额单]分别填写。");
}

namespace {

const QString kSettledRefusal = QStringLiteral("该单已有其它相关结算记录，不能取消审核！");

bool settledLines(Db::Connection &db, const QString &billId)
{
    // A line's EJS may be typed at go-live; what counts is an audited settlement bill naming the
    // item (its DJID) as an opening item.
    for (const char *kind : {"SKD", "FKD", "HXD"}) {
        // Table names cannot be bound as parameters, so they are built from the fixed list above:
        // "SKD" gives SKD_MX joined with SKD_ZB. The ids and line types are still bound.
        const QString k = QString::fromLatin1(kind);
        const QString sql = QStringLiteral("select 1 from ") + k + QStringLiteral("_MX M join ") + k
                            + QStringLiteral("_ZB Z on Z.ID=M.ID where Z.SH='T' and M.DJLX in (?,?) and M.DJID in "
                                             "(select DJID from QCWLD_MX where ID=?)");
        if (db.first(db.dialect().limit(sql, 1), {QStringLiteral("QCWLD-YS"), QStringLiteral("QCWLD-YF"), billId}).count() > 0)
            return true;
    }
    return false;
}

} // namespace

// Applies the bill to the partner balances, or takes it back when audit is false, by the same
// steps with the opposite sign: a 应收账款 line with WJS 300 adds 300 to YINSYE and later adds -300.
// It refuses by throwing Db::Error, possibly after earlier lines were already written, so the
// caller's transaction has to cover the whole call.
void Post(Db::Connection &db, BillModel &bill, bool audit)
{
    BillRowSet &lines = bill.lines();
    const QString billId = bill.billId();
    // What a settlement bill changed meanwhile is read again here, under the header's lock.
    if (!audit && settledLines(db, billId))
        throw Db::Error(kSettledRefusal);
    const double sign = audit ? 1 : -1;
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const QString partner = text(lines, row, QStringLiteral("DWBM"));
        // The amounts come from the stored line, found by bill id and XH; the values in memory
        // serve only when no stored line is found.
        const Db::Row stored = db.first(QStringLiteral("select YJS,EJS,WJS from QCWLD_MX where ID=? and XH=?"),
                                        {billId, lines.value(row, QStringLiteral("XH"))});
        if (db.first(QStringLiteral("select BM from BM_WLDW where BM=?"), {partner}).count() == 0) {
            // Balances posted to no partner would be lost to every statement.
            if (audit)
                throw Db::Error(QStringLiteral("第") + QString::number(row + 1) + QStringLiteral("行的往来单位[")
                                + lines.value(row, QStringLiteral("DWMC")).toString() + QStringLiteral("]已不存在！"));
            // On undoing, a partner that is gone has no balance to correct, so the line is skipped
            // and the others can still be taken back.
            continue;
        }
        // settledLines matches settlement lines by DJID, so a line of this bill must carry the
        // bill's own id there.
        if (audit && text(lines, row, QStringLiteral("DJLX")) == kOwnLines)
            lines.setValue(row, QStringLiteral("DJID"), billId);
        QStringList sets;
        Db::Params params;
        for (const Movement &m : movementsOf(text(lines, row, QStringLiteral("KXLX")))) {
            const QString column = QString::fromLatin1(m.column);
            const double amount = stored.count() > 0 ? stored.number(QString::fromLatin1(m.amount))
                                                     : number(lines, row, QString::fromLatin1(m.amount));
            // In SQL, null plus a number is null; without coalesce, a balance that was never set
            // would stay empty. The column names come from movementsOf, not from input.
            sets << column + QStringLiteral("=round(coalesce(") + column + QStringLiteral(",0)+?,2)");
            params << sign * DMForm::RoundMoney(QString(), amount);
        }
        if (sets.isEmpty())
            continue;
        // The partner goes in last, because the question mark of the where clause follows those of
        // the set list.
        params << partner;
        db.exec(QStringLiteral("update BM_WLDW set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where BM=?"), params);
        // WLYE is derived from the four balances and must be computed after the update above. With
        // YINSYE 500, YUSYE 100, YINFYE 200 and YUFYE 50 it becomes 250.
        db.exec(QStringLiteral("update BM_WLDW set WLYE=coalesce(YINSYE,0)-coalesce(YUSYE,0)-coalesce(YINFYE,0)+coalesce(YUFYE,0) "
                               "where BM=?"),
                {partner});
    }
}

// Adds up WJS over the lines whatever their kind, so receivables, payables and points go into one
// figure without a sign.
QString OpenFooter(const RowSet &lines)
{
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += number(lines, row, QStringLiteral("WJS"));
    return DMForm::FormatNumber(12, 2, false, sum);
}

// Ties the functions above to the bill. A check callback that returns true stops the action, as
// with CheckLines.
BillKind Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = kCaption;
    k.hasSettlement = false;
    k.hasTraceCodes = false;
    k.lineDefaults = [](BillModel &bill, int row) {
        BillRowSet &lines = bill.lines();
        lines.setValue(row, QStringLiteral("DJLX"), kOwnLines);
        lines.setValue(row, QStringLiteral("DJID"), bill.billId());
        lines.setValue(row, QStringLiteral("DJRQ"), QDateTime(FormDM->WorkDate, QTime()));
    };
    k.lineFieldChanged = [](BillModel &bill, int row, const QString &field) {
        BillRowSet &lines = bill.lines();
        if (field == QLatin1String("KXLX")) {
            // Only receivables and payables have a due date. Changing the kind to another one
            // clears JSQZ, and changing it back proposes the work date again.
            const QString kind = text(lines, row, field);
            lines.setValue(row, QStringLiteral("JSQZ"),
                           kind == kReceivable || kind == kPayable ? QVariant(QDateTime(FormDM->WorkDate, QTime())) : QVariant());
        } else if (field == QLatin1String("YJS") || field == QLatin1String("EJS")) {
            // The open amount follows from the other two: YJS 1000 and EJS 250 give WJS 750. A WJS
            // typed by hand is replaced when either of them changes.
            lines.setValue(row, QStringLiteral("WJS"),
                           DMForm::RoundMoney(QString(), number(lines, row, QStringLiteral("YJS"))
                                                             - number(lines, row, QStringLiteral("EJS"))));
        }
    };
    k.checkSave = [](BillModel &bill) { return CheckLines(bill); };
    k.checkAudit = [](BillModel &bill, bool audit) {
        Db::Connection &db = bill.connection();
        // Auditing is stopped by duplicate lines, undoing by settlements. Post repeats the
        // settlement test and throws, since the answer here may be outdated by then.
        if (audit) {
            const QString duplicates = DuplicateMessage(db, bill.billId());
            if (!duplicates.isEmpty()) {
                FormDM->prompter().warn(duplicates, kHint);
                return true;
            }
            return false;
        }
        return BLL_2::WarnIf(settledLines(db, bill.billId()), kSettledRefusal);
    };
    k.post = [](const BillPosting &p) { Post(p.db, p.bill, p.audit); };
    return k;
}

} // namespace OpeningPartnerBalances

namespace OpeningAccountBalances {

const QString kKind = QStringLiteral("QCKMD");
const QString kCaption = QStringLiteral("期初会计科目余额单");

namespace {

// The columns that take typed amounts. The callbacks in Kind use this list to decide whether a
// change concerns the account tree, and RemoveLine clears these columns.
const QStringList &amountColumns()
{
    static const QStringList c{QStringLiteral("NC_JF"), QStringLiteral("NC_DF"), QStringLiteral("LJ_JF"),
                               QStringLiteral("LJ_DF")};
    return c;
}

// The captions become part of the names handed to RoundMoney, such as "库存商品-本年年初(借方)". An unknown
// column gives an empty caption.
QString columnCaption(const QString &column)
{
    static const QHash<QString, QString> captions{{QStringLiteral("NC_JF"), QStringLiteral("本年年初(借方)")},
                                                  {QStringLiteral("NC_DF"), QStringLiteral("本年年初(贷方)")},
                                                  {QStringLiteral("LJ_JF"), QStringLiteral("本年累计(借方)")},
                                                  {QStringLiteral("LJ_DF"), QStringLiteral("本年累计(贷方)")}};
    return captions.value(column);
}

// Row numbers change with sorting and removal, so callers look a line up by KMID again instead of
// keeping its index. Gives -1 when the account has no line.
int rowOfKmid(const RowSet &lines, const QString &kmid)
{
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, QStringLiteral("KMID")).toString() == kmid)
            return r;
    return -1;
}

// Shows the depth of an account by four spaces a level: level 2 puts eight spaces before the name,
// and a negative level counts as 0.
QString indented(int level, const QString &name) { return QString(4 * std::max(level, 0), QLatin1Char(' ')) + name; }

int appendAccountLine(BillModel &bill) { return bill.appendLine(); }

// KMID takes the account's ID and FL the ID of its parent; RollUp climbs the tree through this
// pair. The name is stored with its indent, so comparisons must either trim it or count on the
// spaces.
void setLineFromAccount(BillModel &bill, int row, const Db::Row &a)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, QStringLiteral("KMID"), a.value(QStringLiteral("ID")));
    lines.setValue(row, QStringLiteral("KMBM"), a.value(QStringLiteral("BM")));
    lines.setValue(row, QStringLiteral("KMMC"), indented(a.integer(QStringLiteral("CC")), a.text(QStringLiteral("MC"))));
    lines.setValue(row, QStringLiteral("FX"), a.value(QStringLiteral("FX")));
    lines.setValue(row, QStringLiteral("FL"), a.value(QStringLiteral("FL")));
}

} // namespace

// Gives a new bill one line for each enabled account, in ID order and without amounts, and returns
// to the first line. An account whose line could not be appended is passed over.
void FillAccounts(BillModel &bill)
{
    const Db::Rows accounts = bill.connection().select(
        QStringLiteral("select ID,BM,MC,FL,FX,CC from BM_KM where QY_FLAG=? order by ID"), {QStringLiteral("T")});
    for (const Db::Row &a : accounts) {
        const int row = appendAccountLine(bill);
        if (row >= 0)
            setLineFromAccount(bill, row, a);
    }
    if (bill.lines().rowCount() > 0)
        bill.lines().setCurrentRow(0);
}

bool AmountTyped(BillModel &bill, int row, const QString &, QVariant &value)
{
    const QString kmid = bill.lines().value(row, QStringLiteral("KMID")).toString();
    Db::Connection &db = bill.connection();
    // An account that is the parent of another gets its amounts from RollUp, so a typed figure
    // would be overwritten by the next sum. Returning false rejects the input.
    if (db.first(db.dialect().limit(QStringLiteral("select 1 from BM_KM where FL=?"), 1), {kmid}).count() > 0) {
        FormDM->prompter().warn(QStringLiteral("非末级科目，不能直接填写数字！"), kHint);
        return false;
    }
    if (value.toDouble() == 0)
        value = QVariant();
    return true;
}

// Puts the closing balance on one side and empties the other. The difference is taken in the
// account's own direction; an FX other than 借 counts as credit.
void Balance(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    lines.setValue(row, QStringLiteral("YE_JF"), QVariant());
    lines.setValue(row, QStringLiteral("YE_DF"), QVariant());
    const bool debit = text(lines, row, QStringLiteral("FX")) == QStringLiteral("借");
    const double jf = number(lines, row, QStringLiteral("NC_JF")) + number(lines, row, QStringLiteral("LJ_JF"));
    const double df = number(lines, row, QStringLiteral("NC_DF")) + number(lines, row, QStringLiteral("LJ_DF"));
    const double difference = debit ? jf - df : df - jf;
    if (difference == 0)
        return;
    const bool ownSide = difference > 0;
    // A negative difference changes sides. For a 借 account with debits of 1200 and credits of 1500
    // the difference is -300, so toDebit is false and YE_DF gets 300.
    const bool toDebit = debit == ownSide;
    const QString name = text(lines, row, QStringLiteral("KMMC"));
    const double rounded = DMForm::RoundMoney(name + (toDebit ? QStringLiteral("-期初余额(借方)") : QStringLiteral("-期初余额(贷方)")),
                                              std::fabs(difference));
    lines.setValue(row, toDebit ? QStringLiteral("YE_JF") : QStringLiteral("YE_DF"), amountValue(rounded));
}

// Refreshes the balance of the row and then, level by level, the field's sum in each parent.
// Children with 100 and 50 give the parent 150, which then counts in the parent's own parent. Sums
// are rebuilt from the lines instead of adjusted, so repeating the call does no harm.
void RollUp(BillModel &bill, int row, const QString &field)
{
    BillRowSet &lines = bill.lines();
    const int current = lines.currentRow();
    // The limit of 64 levels ends the climb even if FL values form a circle.
    for (int guard = 0; row >= 0 && guard < 64; ++guard) {
        // Balancing comes before the test for a parent, so the top account, where the climb ends,
        // gets its balance too.
        Balance(bill, row);
        const QString parent = lines.value(row, QStringLiteral("FL")).toString();
        if (parent == QLatin1String("*") || parent.isEmpty())
            break;
        double sum = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.value(r, QStringLiteral("FL")).toString() == parent)
                sum += number(lines, r, field);
        const int up = rowOfKmid(lines, parent);
        if (up < 0)
            break;
        const double rounded =
            DMForm::RoundMoney(text(lines, up, QStringLiteral("KMMC")) + QStringLiteral("-") + columnCaption(field), sum);
        lines.setValue(up, field, amountValue(rounded));
        row = up;
    }
    if (current >= 0 && current < lines.rowCount())
        lines.setCurrentRow(current);
}

// Returns the line of an account and, in an editable bill, appends one if the account exists in
// BM_KM but has no line yet. Gives -1 when neither works.
int LocateAccount(BillModel &bill, const QString &kmid)
{
    BillRowSet &lines = bill.lines();
    int row = rowOfKmid(lines, kmid);
    if (row >= 0)
        return row;
    const Db::Row a = bill.connection().first(QStringLiteral("select ID,BM,MC,FL,FX,CC from BM_KM where ID=?"), {kmid});
    if (a.count() == 0 || !bill.controls().editable)
        return -1;
    row = appendAccountLine(bill);
    if (row < 0)
        return -1;
    setLineFromAccount(bill, row, a);
    lines.sortBy(QStringLiteral("KMID"), false);
    // Sorting moved the new line from the end to its place, so the index from appendAccountLine is
    // outdated.
    row = rowOfKmid(lines, kmid);
    lines.setCurrentRow(row);
    return row;
}

QString PullableAccount(const RowSet &lines, int row)
{
    if (row < 0 || row >= lines.rowCount())
        return {};
    // The name is compared without trimming: setLineFromAccount indents names of accounts with CC
    // above 0, so a subaccount of the same name does not match.
    const QString name = lines.value(row, QStringLiteral("KMMC")).toString();
    static const QStringList pullable{QStringLiteral("应收账款"), QStringLiteral("应付账款"), QStringLiteral("预收账款"),
                                      QStringLiteral("预付账款"), QStringLiteral("库存商品")};
    return pullable.contains(name) ? name : QString();
}

QString PullCaption(const QString &account)
{
    if (account == QStringLiteral("库存商品"))
        return QStringLiteral("从[期初商品库存单]中提取期初[") + account + QStringLiteral("]");
    return QStringLiteral("从[期初往来余额单]中提取期初[") + account + QStringLiteral("]");
}

// Fills the opening amounts below one account from audited bills, by department for stock and by
// partner otherwise, then rolls them up. It returns false for a read-only bill, an empty name or
// an account that is not found, and true even when there was nothing to sum.
bool Pull(BillModel &bill, const QString &account)
{
    if (!bill.controls().editable || account.isEmpty())
        return false;
    Db::Connection &db = bill.connection();
    BillRowSet &lines = bill.lines();
    const bool stock = account == QStringLiteral("库存商品");
    // The fixed account of the options; without one, the first-level account of that name.
    QString code = DMForm::FindAccountCode(account);
    Db::Row a = code.isEmpty() ? Db::Row()
                               : db.first(QStringLiteral("select ID,BM,MC,FX,CC,FZ_DW,FZ_BM from BM_KM where BM=?"), {code});
    if (a.count() == 0)
        a = db.first(db.dialect().limit(QStringLiteral("select ID,BM,MC,FX,CC,FZ_DW,FZ_BM from BM_KM where MC=? and "
                                                       "FL in ('1','2','3','4','5') order by ID"),
                                        1),
                     {account});
    if (a.count() == 0)
        return false;
    QString column;
    // Stock, receivables and prepayments go to the debit column of the year's opening; 应付账款 and
    // 预收账款 go to the credit column.
    if (stock || account == QStringLiteral("应收账款") || account == QStringLiteral("预付账款"))
        column = QStringLiteral("NC_JF");
    else
        column = QStringLiteral("NC_DF");

    Db::Rows sums;
    if (stock) {
        sums = db.select(QStringLiteral("select BMBM as CODE,max(BMMC) as NAME,sum(ZJE) as AMOUNT from QCKCD_ZB where SH='T' "
                                        "group by BMBM order by BMBM"));
    } else {
        QString sql = QStringLiteral("select M.DWBM as CODE,max(M.DWMC) as NAME,sum(M.WJS) as AMOUNT from QCWLD_MX M join "
                                     "QCWLD_ZB Z on Z.ID=M.ID where Z.SH='T' and (M.KXLX=?");
        Db::Params params{account};
        // Member deposits also move YUSYE in movementsOf, so they belong to 预收账款 here; leaving
        // them out would make the account differ from the partner balances.
        if (account == QStringLiteral("预收账款")) {
            sql += QStringLiteral(" or M.KXLX=?");
            params << QStringLiteral("会员充值");
        }
        sums = db.select(sql + QStringLiteral(") group by M.DWBM order by M.DWBM"), params);
    }
    const QString id = a.text(QStringLiteral("ID"));
    const QString bm = a.text(QStringLiteral("BM"));
    // The flag decides whether missing subaccount lines may be created. Without it, only lines
    // already in the bill get an amount, and the other sums are skipped.
    const bool keepsSubAccounts = a.flag(stock ? QStringLiteral("FZ_BM") : QStringLiteral("FZ_DW"));
    const int level = a.integer(QStringLiteral("CC")) + 1;
    int last = -1;
    for (const Db::Row &s : sums) {
        // The key joins the parent's ID, a comma, its BM and the partner or department code: ID
        // "7", BM "1122" and code "003" give "7,1122003". Pulling again finds the same line and
        // replaces its amount.
        const QString kmid = id + QLatin1Char(',') + bm + s.text(QStringLiteral("CODE"));
        int row = rowOfKmid(lines, kmid);
        if (row < 0) {
            if (!keepsSubAccounts)
                continue;
            row = appendAccountLine(bill);
            if (row < 0)
                continue;
            lines.setValue(row, QStringLiteral("KMID"), kmid);
            lines.setValue(row, QStringLiteral("KMBM"), bm + s.text(QStringLiteral("CODE")));
            lines.setValue(row, QStringLiteral("KMMC"), indented(level, s.text(QStringLiteral("NAME"))));
            lines.setValue(row, stock ? QStringLiteral("BMBM") : QStringLiteral("DWBM"), s.value(QStringLiteral("CODE")));
            lines.setValue(row, QStringLiteral("FX"), stock ? QStringLiteral("借") : a.value(QStringLiteral("FX")));
            // FL links the new line to the account; the search for a child below and RollUp both
            // depend on it.
            lines.setValue(row, QStringLiteral("FL"), id);
        }
        const QString rounding = text(lines, row, QStringLiteral("KMMC")) + QStringLiteral("-") + columnCaption(column);
        lines.setValue(row, column, amountValue(DMForm::RoundMoney(rounding, s.number(QStringLiteral("AMOUNT")))));
        Balance(bill, row);
        last = row;
    }
    lines.sortBy(QStringLiteral("KMID"), false);
    const int own = rowOfKmid(lines, id);
    // After the sort, last no longer points to its line and only tells that some amount was
    // written.
    if (last >= 0) {
        // Any one child rolls the column up from the account through its parents.
        const int child = [&] {
            for (int r = 0; r < lines.rowCount(); ++r)
                if (lines.value(r, QStringLiteral("FL")).toString() == id)
                    return r;
            return -1;
        }();
        if (child >= 0)
            RollUp(bill, child, column);
    } else if (own >= 0) {
        // Nothing was written, so the climb starts at the account itself: its own amount stays,
        // while its balance and its parents are refreshed.
        RollUp(bill, own, column);
    }
    if (own >= 0)
        lines.setCurrentRow(own);
    bill.recalcTotals();
    return true;
}

bool TrialBalance::balanced() const { return std::trunc(difference * 100 + 0.5) == 0; }

// Compares the closing balances of the lines with KMID 1, 2 and 3, each in its natural direction,
// assets as debit less credit and the others reversed. Assets 900, liabilities 600 and equity 300
// give a difference of 0. A missing line counts as 0.
TrialBalance Trial(const RowSet &lines)
{
    TrialBalance t;
    const auto side = [&](const char *kmid, const char *plus, const char *minus) {
        const int row = rowOfKmid(lines, QString::fromLatin1(kmid));
        return row < 0 ? 0.0 : number(lines, row, QString::fromLatin1(plus)) - number(lines, row, QString::fromLatin1(minus));
    };
    t.assets = side("1", "YE_JF", "YE_DF");
    t.liabilities = side("2", "YE_DF", "YE_JF");
    t.equity = side("3", "YE_DF", "YE_JF");
    t.difference = t.assets - t.liabilities - t.equity;
    return t;
}

QString TrialText(double value) { return DMForm::FormatNumber(12, 2, false, value); }

BillKind Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = kCaption;
    k.hasSettlement = false;
    k.hasTraceCodes = false;
    // newBillLines supplies the lines from the accounts, so an empty first line would not belong
    // to the tree.
    k.blankFirstLine = false;
    k.headerDefaults = [](BillModel &bill) {
        bill.header().setValue(0, QStringLiteral("ZY"), QStringLiteral("期初会计科目余额"));
    };
    k.newBillLines = [](BillModel &bill) { FillAccounts(bill); };
    // Runs on the typed value before it is accepted; fields other than the amount columns pass
    // unchanged.
    k.lineFieldText = [](BillModel &bill, int row, const QString &field, QVariant &value) {
        if (!amountColumns().contains(field))
            return true;
        return AmountTyped(bill, row, field, value);
    };
    k.lineFieldChanged = [](BillModel &bill, int row, const QString &field) {
        if (amountColumns().contains(field))
            RollUp(bill, row, field);
    };
    k.checkAudit = [](BillModel &bill, bool audit) {
        if (!audit || Trial(bill.lines()).balanced())
            return false;
        // An unbalanced bill may still be audited after a Yes. The answer is negated because true
        // stops the audit; No is the preselected button.
        return !FormDM->prompter().askYesNo(QStringLiteral("期初余额不平,您确信要审核通过吗?"), kHint, PromptButton::No);
    };
    return k;
}

bool RemoveLine(BillModel &bill, int row)
{
    BillRowSet &lines = bill.lines();
    if (!bill.controls().editable || row < 0 || row >= lines.rowCount())
        return false;
    // The line's amounts leave its parents before the line goes.
    for (const QString &c : amountColumns()) {
        if (lines.value(row, c).isNull())
            continue;
        // RollUp starts from this row and reads its FL, so the row must still exist. With children
        // of 100 and 50, clearing the 50 lowers the parent from 150 to 100. Empty columns add
        // nothing and are skipped.
        lines.setValue(row, c, QVariant());
        RollUp(bill, row, c);
    }
    bill.removeLine(row);
    return true;
}

} // namespace OpeningAccountBalances
