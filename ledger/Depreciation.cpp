/*
 * Carries one month of depreciation through its states, all held in FA_Depreciation rows keyed by
 * Period and FaCode. Generate writes the month from FA_Info, SetWork and SaveWork complete the
 * rows that depend on entered work, and Audit then adds each row's figures to its asset through
 * Move. MakeVoucher needs an audited month, and once its voucher exists Unaudit refuses to take
 * the figures back. The guards decide on the current row's marks as reread by Stored, not on what
 * the screen still shows. Database errors are caught here, shown to the operator, and returned as
 * false, -1 or an empty string.
 */
#include "Depreciation.h"

#include "DataModule.h"
#include "Database.h"
#include "FixedAssets.h"
#include "Prompter.h"
#include "VoucherStore.h"

namespace Depreciation {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

const QString kCaption = FixedAssets::kCaption;

// This one list drives both the reading in Rows and the insert in Generate, so column names,
// placeholders and values stay in the same order. A column added here must also exist in
// FA_Depreciation.
const QStringList &Columns()
{
    static const QStringList columns{
        "Period",       "Audit",        "FaCode",       "FaName",        "Specs",         "Factory",
        "Unit",         "TypeCode",     "TypeName",     "UseDept",       "UseState",      "Locat",
        "Remark",       "DepMode",      "OrgValue",     "LifeSpan",      "PerRate",       "PerValue",
        "WorkUnit",     "NetValue",     "CurWork",      "LastWork",      "AccDepPerid",   "CurDepValue",
        "LastDepValue", "AccDepValue",  "RemainderValue", "AccDepSubCode", "AccDepSubName", "DepExpSubCode",
        "DepExpSubName", "AddDate",     "AuditMan",     "VoucherWord",   "VoucherNumber"};
    return columns;
}

const QStringList kAmounts{"OrgValue",    "LifeSpan",    "PerRate",      "PerValue",     "NetValue",
                           "CurWork",     "LastWork",    "AccDepPerid",  "CurDepValue",  "LastDepValue",
                           "AccDepValue", "RemainderValue"};

// Rounds to two decimals on the way in, so the sums below work on cents; V turns the result back
// into the double that rows and statements carry.
Decimal A(const QVariant &v) { return FixedAssets::Amount(v); }
QVariant V(Decimal d) { return d.toDouble(); }

Prompter &Prompt() { return FormDM->prompter(); }
// Falls back to today's date when no valid work date has been set, so vouchers and new rows get a
// usable date.
QDate WorkDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// Anything other than "T" counts as unaudited, a null mark included. Move uses the same test in
// its SQL.
bool Audited(const Row &row) { return row.value("Audit").toString() == QLatin1String("T"); }

// The row with its audit mark and voucher number as stored: another operator may have audited
// the month or kept its voucher since it was shown.
Row Stored(Db::Connection &db, const Row &row)
{
    // The figures stay as shown; just the four audit and voucher fields are replaced. If the row
    // is no longer stored, the shown marks remain in force.
    Row now = row;
    const Db::Rows stored = db.select("select Audit,AuditMan,VoucherWord,VoucherNumber from FA_Depreciation where Period=? and FaCode=?",
                                      {row.value("Period"), row.value("FaCode")});
    if (!stored.empty())
        for (const char *c : {"Audit", "AuditMan", "VoucherWord", "VoucherNumber"})
            now[c] = stored.front().value(c);
    return now;
}

// A number on the row is not enough: the voucher must still be in JZPZ_ZB. Once that voucher is
// deleted, the month can be unaudited or given a new voucher even though its rows still carry the
// old number.
bool VoucherExists(Db::Connection &db, const Row &row)
{
    const QString number = row.value("VoucherNumber").toString();
    return !number.isEmpty() && !db.select("select 1 from JZPZ_ZB where ID=?", {number}).empty();
}

// Moves the asset of every row by its work and depreciation, `sign` 1 or -1, and marks the rows;
// one transaction, so a failure part-way leaves the month as it was.
bool Move(Db::Connection &db, const std::vector<Row> &shown, int sign, const QString &failure)
{
    try {
        Db::Transaction t(db);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            // The mark is changed first and its row count tested, because that count tells whether
            // this call made the change. Adding to the asset before the test could count the same
            // month twice.
            const Row &row = *it;
            // A row whose mark another operator already moved moves its asset no second time.
            const int marked = db.exec(sign > 0 ? "update FA_Depreciation set Audit='T',AuditMan=? where Period=? and FaCode=? "
                                                  "and (Audit is null or Audit<>'T')"
                                                : "update FA_Depreciation set Audit='F',AuditMan=? where Period=? and FaCode=? "
                                                  "and Audit='T'",
                                       {sign > 0 ? QVariant(FormDM->SessionOperator.Name) : QVariant(QString("")),
                                        row.value("Period"), row.value("FaCode")});
            if (marked == 0)
                continue;
            const Db::Rows asset =
                db.select("select OrgValue,AccDepPerid,AccDepValue from FA_Info where Code=?", {row.value("FaCode")});
            // An asset that is no longer in the register has nothing to move, but its row keeps
            // the new mark.
            if (!asset.empty()) {
                Decimal work = A(row.value("CurWork")), value = A(row.value("CurDepValue"));
                // Unaudit is the exact reverse of Audit. With a cost of 10000, 2000 accumulated
                // and 100 for the month, auditing stores 2100 and a remainder of 7900; withdrawing
                // it gives 2000 and 8000 again.
                if (sign < 0) {
                    work = -work;
                    value = -value;
                }
                const Decimal periods = A(asset.front().value("AccDepPerid")) + work;
                const Decimal accumulated = A(asset.front().value("AccDepValue")) + value;
                db.exec("update FA_Info set AccDepPerid=?,AccDepValue=?,RemainderValue=? where Code=?",
                        {V(periods), V(accumulated), V(A(asset.front().value("OrgValue")) - accumulated), row.value("FaCode")});
            }
        }
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(failure + e.message(), kCaption);
        return false;
    }
    return true;
}

} // namespace

// The month is padded to two digits because FirstDay reads it from a fixed position: "2024" and 3
// give "202403". Padding also makes periods sort correctly as text.
QString PeriodText(const QString &year, int month) { return year.trimmed() + QString::number(month).rightJustified(2, '0'); }

QDate FirstDay(const QString &period) { return QDate(period.left(4).toInt(), period.mid(4, 2).toInt(), 1); }

std::vector<Row> Rows(Db::Connection &db, const QString &period, bool unitsOnly)
{
    std::vector<Row> out;
    const QString sql = "select * from FA_Depreciation where Period=?" + QString(unitsOnly ? " and DepMode=?" : "")
                        + " order by UseDept,FaCode";
    // The values must follow the order of the question marks: the period first, then the mode when
    // it is asked for.
    Db::Params values{period};
    if (unitsOnly)
        values << FixedAssets::kUnitsOfWork;
    for (const Db::Row &r : db.select(sql, values)) {
        Row row;
        // Each column gets a key even when it is null, so callers can rely on a complete row.
        for (const QString &c : Columns())
            row.insert(c, r.value(c));
        out.push_back(row);
    }
    return out;
}

bool Generated(Db::Connection &db, const QString &period)
{
    return db.scalar("select count(*) from FA_Depreciation where Period=?", {period}).toInt() > 0;
}

// Nothing in FA_Info changes here; the assets move only at the audit. A result of 0 means no asset
// qualified, and since no rows were written the month can still be generated later.
int Generate(Db::Connection &db, const QString &period, bool enteredBefore)
{
    if (Generated(db, period)) {
        Prompt().warn(S("本期折旧已经生成，不能再生成！"), kCaption);
        return -1;
    }
    // An asset drops out once its used periods reach its life span: 59 of 60 still gets a row, 60
    // of 60 does not. A null count is taken as nothing used yet. For units-of-work assets the same
    // two columns hold quantities of work.
    QString sql = "select * from FA_Info where DepMode<>? and (AccDepPerid < LifeSpan or AccDepPerid is null) and InState=?";
    Db::Params values{FixedAssets::kNoDepreciation, FixedAssets::kInRegister};
    if (enteredBefore) {
        sql = "select * from FA_Info where InDate<? and DepMode<>? and (AccDepPerid < LifeSpan or AccDepPerid is null) "
              "and InState=?";
        // The date goes to the front because its placeholder comes first in this form of the
        // statement.
        values.prepend(QDateTime(FirstDay(period), QTime(0, 0)));
    }
    const Db::Rows assets = db.select(sql + " order by Code", values);
    const QStringList copied{"TypeCode", "TypeName", "UseDept", "UseState", "Locat",         "Remark",
                             "DepMode",  "WorkUnit", "AccDepSubCode", "AccDepSubName", "DepExpSubCode", "DepExpSubName",
                             "Specs",    "Factory",  "Unit"};
    std::vector<QVariantList> rows;
    for (const Db::Row &a : assets) {
        Row row;
        row["Period"] = period;
        row["Audit"] = "F";
        row["FaCode"] = a.value("Code");
        row["FaName"] = a.value("Name");
        for (const QString &c : copied)
            row[c] = a.value(c);
        // A null amount stays null instead of turning into 0.00, so "not entered" can still be
        // told apart.
        for (const char *c : {"OrgValue", "LifeSpan", "PerRate", "PerValue", "NetValue"})
            row[QString::fromLatin1(c)] = a.isNull(c) ? QVariant() : V(A(a.value(c)));
        row["AddDate"] = QDateTime(WorkDate(), QTime(0, 0));
        // A straight-line row is complete at once, since its work is always one period. With 150
        // per period, 1350 accumulated and a cost of 9000 it gets 150, 1500 and a remainder of
        // 7500. Other rows keep just the totals so far in LastWork and LastDepValue, and wait for
        // SetWork.
        if (a.text("DepMode") == FixedAssets::kStraightLine) {
            const Decimal per = A(a.value("PerValue"));
            const Decimal accumulated = A(a.value("AccDepValue")) + per;
            row["CurWork"] = 1;
            row["AccDepPerid"] = V(A(a.value("AccDepPerid")) + Decimal::fromInt(1));
            row["CurDepValue"] = V(per);
            row["AccDepValue"] = V(accumulated);
            row["RemainderValue"] = V(A(a.value("OrgValue")) - accumulated);
        } else {
            row["LastWork"] = V(A(a.value("AccDepPerid")));
            row["LastDepValue"] = V(A(a.value("AccDepValue")));
        }
        // Keys that were not set above, such as AuditMan and the voucher fields, come out as null
        // and are inserted that way.
        QVariantList values;
        for (const QString &c : Columns())
            values << row.value(c);
        rows.push_back(values);
    }
    try {
        Db::Transaction t(db);
        // The batch runs inside the transaction, so a failing row leaves no half-made month that
        // Generated would then report as done.
        VoucherStore::RunForEachRow(db,
                                    "insert into FA_Depreciation(" + Columns().join(',') + ") values("
                                        + QStringList(Columns().size(), "?").join(',') + ")",
                                    rows);
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("保存失败！原因：") + e.message(), kCaption);
        return -1;
    }
    return int(rows.size());
}

// Works from LastWork and LastDepValue and not from the running totals, so entering the work again
// replaces the earlier entry. With 0.35 per unit, work 1200, LastWork 8000, LastDepValue 3000 and
// cost 50000, the row gets depreciation 420, total work 9200, accumulated 3420 and remainder
// 46580.
void SetWork(Row &row, const QVariant &work)
{
    const Decimal cur = A(work);
    const Decimal value = (A(row.value("PerValue")) * cur).rounded(2);
    const Decimal accumulated = A(row.value("LastDepValue")) + value;
    // Cleared work is kept as null, which differs from an entered 0.
    row["CurWork"] = work.isNull() ? QVariant() : V(cur);
    row["AccDepPerid"] = V(A(row.value("LastWork")) + cur);
    row["CurDepValue"] = V(value);
    row["AccDepValue"] = V(accumulated);
    row["RemainderValue"] = V(A(row.value("OrgValue")) - accumulated);
}

// Writes the figures as they stand in the rows and recomputes nothing, so SetWork must have run
// after each change of work. `quiet` silences the success message only; a failure is still shown.
bool SaveWork(Db::Connection &db, const std::vector<Row> &rows, bool quiet)
{
    try {
        Db::Transaction t(db);
        for (const Row &r : rows)
            db.exec("update FA_Depreciation set CurWork=?,AccDepPerid=?,CurDepValue=?,AccDepValue=?,RemainderValue=?,"
                    "UseDept=? where Period=? and FaCode=?",
                    {r.value("CurWork"), r.value("AccDepPerid"), r.value("CurDepValue"), r.value("AccDepValue"),
                     r.value("RemainderValue"), r.value("UseDept"), r.value("Period"), r.value("FaCode")});
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("保存失败！原因：") + e.message(), kCaption);
        return false;
    }
    if (!quiet)
        Prompt().inform(S("保存成功！"), kCaption);
    return true;
}

bool Audit(Db::Connection &db, const std::vector<Row> &shown, const Row &current)
{
    if (Audited(Stored(db, current))) {
        Prompt().warn(S("本期固定资产折旧记录已审核，不能重复审核！"), kCaption);
        return false;
    }
    if (!Prompt().askYesNo(S("您确信要审核通过本期的固定资产折旧记录吗?"), kCaption))
        return false;
    // Time passes while the question is open, so Move tests the stored mark of each row once more.
    return Move(db, shown, 1, S("审核失败！原因："));
}

bool Unaudit(Db::Connection &db, const std::vector<Row> &shown, const Row &shownCurrent)
{
    const Row current = Stored(db, shownCurrent);
    if (!Audited(current)) {
        Prompt().warn(S("本期固定资产折旧记录还没有审核，不能取消审核！"), kCaption);
        return false;
    }
    // The voucher was built from the audited figures, so they may not be withdrawn while it
    // exists.
    if (VoucherExists(db, current)) {
        Prompt().warn(S("本期固定资产折旧记录已经生成凭证，不能取消审核！"), kCaption);
        return false;
    }
    if (!Prompt().askYesNo(S("您确信要取消审核本期的固定资产折旧记录吗?"), kCaption))
        return false;
    return Move(db, shown, -1, S("取消审核失败！原因："));
}

QString NextVoucherNumber(Db::Connection &db, const QDate &date)
{
    return VoucherStore::NextMachineNumber(db, date, FormDM->SessionOperator.Code, VoucherStore::Depreciation);
}

// Runs in three steps: the voucher is written and committed, `view` shows it, and the stored audit
// mark then decides whether it is linked to the rows or deleted. An empty result covers refusal,
// failure and a voucher left unaudited.
QString MakeVoucher(Db::Connection &db, const std::vector<Row> &shown, const Row &shownCurrent,
                    const std::function<void(const QString &id)> &view)
{
    const Row current = Stored(db, shownCurrent);
    if (!Audited(current)) {
        Prompt().warn(S("本期固定资产折旧记录还没有审核，不能生成凭证！"), kCaption);
        return {};
    }
    if (VoucherExists(db, current)) {
        Prompt().warn(S("本期固定资产折旧记录已生成凭证，不能重复生成凭证！"), kCaption);
        return {};
    }
    QString number;
    try {
        Db::Transaction t(db);
        // The number is drawn in the transaction that writes the voucher, so a failure rolls both
        // back together.
        number = NextVoucherNumber(db, WorkDate());
        VoucherStore::Header h;
        h.id = h.machineNumber = number;
        h.date = WorkDate();
        h.maker = h.auditor = FormDM->SessionOperator.Name;
        h.kind = VoucherStore::kManual;
        h.audited = false;
        std::vector<VoucherStore::Line> lines;
        const QString summary = S("计提固定资产折旧");
        std::vector<const Row *> charged;
        for (const Row &r : shown)
            if (!A(r.value("CurDepValue")).isZero())
                charged.push_back(&r);
        const auto line = [&](const Row &r, bool debit) {
            const QString code = r.value(debit ? "DepExpSubCode" : "AccDepSubCode").toString();
            const FixedAssets::LineAccount a =
                FixedAssets::AccountOf(db, code, r.value(debit ? "DepExpSubName" : "AccDepSubName").toString());
            VoucherStore::Line l;
            l.id = number;
            l.xh = int(lines.size()) + 1;
            l.summary = summary;
            l.account = {a.km1, a.km2, a.km3, a.code, a.fullName};
            (debit ? l.debit : l.credit) = A(r.value("CurDepValue"));
            lines.push_back(l);
        };
        for (const Row *r : charged)
            line(*r, true);
        for (const Row *r : charged)
            line(*r, false);
        VoucherStore::Write(db, {h}, lines);
        // Committed before the viewer opens, so no transaction stays open while the operator works
        // and the viewer finds a stored voucher.
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("生成记账凭证失败！原因：") + e.message(), kCaption);
        return {};
    }
    // `view` must return only when the operator has finished, because the audit mark is read right
    // after it.
    if (view)
        view(number);
    try {
        if (db.scalar("select SH from JZPZ_ZB where ID=?", {number}).toString() != QLatin1String("T")) {
            VoucherStore::Delete(db, number);
            return {};
        }
        // The number goes on every row shown, those without depreciation included, so whichever
        // row is current later, the month is seen to have a voucher.
        Db::Transaction t(db);
        for (const Row &r : shown)
            db.exec("update FA_Depreciation set VoucherWord=?,VoucherNumber=? where Period=? and FaCode=?",
                    {S("记"), number, r.value("Period"), r.value("FaCode")});
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("生成记账凭证失败！原因：") + e.message(), kCaption);
        return {};
    }
    return number;
}

// The current row's mark speaks for the whole month, and the delete goes by period, so rows not on
// screen are removed too.
bool DeleteMonth(Db::Connection &db, const QString &period, const Row &current)
{
    if (Audited(Stored(db, current))) {
        Prompt().warn(S("本期固定资产折旧记录已审核，不能删除！"), kCaption);
        return false;
    }
    if (!Prompt().askYesNo(S("您确信要删除本期固定资产折旧记录吗?"), kCaption))
        return false;
    try {
        db.exec("delete from FA_Depreciation where Period=?", {period});
    } catch (const Db::Error &e) {
        Prompt().warn(S("删除失败！原因：") + e.message(), kCaption);
        return false;
    }
    return true;
}

// An unaudited row has not yet moved its asset, so deleting it leaves no figures in FA_Info to
// undo.
bool DeleteRow(Db::Connection &db, const Row &row)
{
    if (Audited(Stored(db, row))) {
        Prompt().warn(S("当前行固定资产折旧记录已审核，不能删除！"), kCaption);
        return false;
    }
    if (!Prompt().askYesNo(S("您确信要删除当前行固定资产折旧记录吗?"), kCaption))
        return false;
    try {
        db.exec("delete from FA_Depreciation where Period=? and FaCode=?", {row.value("Period"), row.value("FaCode")});
    } catch (const Db::Error &e) {
        Prompt().warn(S("删除失败！原因：") + e.message(), kCaption);
        return false;
    }
    return true;
}

// The month sign is not added here and has to start `what`: "2024", 3 and "月折旧表" give
// "2024年3月折旧表".
QString Title(const QString &year, int month, const QString &what)
{
    return year.trimmed() + S("年") + QString::number(month) + what;
}

} // namespace Depreciation
