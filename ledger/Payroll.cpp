/*
 * Keeps the wage sheet of one month in memory, computes tax and net pay per employee, stores the
 * sheet in GZ_ZB (one header per month) and GZ_MX (one line per employee), and books the vouchers
 * for it. The pay items in GZ_XM decide which amount columns a line has, and loading, computing
 * and saving all use that one column list. A month moves from open to audited to accrued to paid,
 * and the marks SH, JT and ZF in the header carry that state. Edits stay in memory until a save,
 * while audit marks, vouchers and their deletion go to the database at once, each in its own
 * transaction. The yearly summaries read audited months only.
 */
#include "Payroll.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"
#include "VoucherStore.h"

#include <algorithm>
#include <iterator>

namespace Payroll {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
Prompter &Prompt() { return FormDM->prompter(); }
QString OperatorName() { return FormDM->SessionOperator.Name; }
QDate WorkDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
Decimal A(const QVariant &v) { return Decimal::fromVariant(v).rounded(2); }
QVariant V(Decimal d) { return d.toDouble(); }

// ND and YF must stay the first two entries: the update in writeHeader() skips them with mid(2),
// because they are the key of the month.
const QStringList kHeaderColumns{"ND",     "YF",     "ZBR", "SHR",  "SH",   "JT", "ZF",
                                 "PZH_JT", "PZH_ZF", "ZJE", "GLFY", "YYFY", "SDS"};
const QStringList kHeaderAmounts{"ZJE", "GLFY", "YYFY", "SDS"};

// Besides the fixed totals, an amount column is F or K followed by a positive number. F12
// qualifies; FYLX does not, because "YLX" converts to 0. A new text column must not take the
// letter-and-number form, or it would be rounded and stored as a number.
bool IsAmountColumn(const QString &c)
{
    static const QStringList fixed{"YFXMHJ", "SDS", "KCXMHJ", "SFGZ"};
    return fixed.contains(c) || ((c.startsWith('F') || c.startsWith('K')) && c.size() > 1 && c.mid(1).toInt() > 0);
}

// A line with nothing typed: no code, no name, no amount.
bool IsBlank(const Line &line)
{
    // ND, YF and FYLX are ignored on purpose: addLine() fills them in, so a line holding only
    // these still counts as blank.
    for (auto it = line.begin(); it != line.end(); ++it) {
        const QString &c = it.key();
        if (c == QLatin1String("BM") || c == QLatin1String("MC")) {
            if (!it.value().toString().trimmed().isEmpty())
                return false;
        } else if (IsAmountColumn(c) && !A(it.value()).isZero()) {
            return false;
        }
    }
    return true;
}

// The code of a fixed account name; a name not set up stops the voucher (rolled back with the
// reason) instead of booking a line without an account.
QString FixedCode(const char *name)
{
    const QString code = DMForm::FindAccountCode(S(name));
    if (code.isEmpty())
        throw Db::Error(S("还没有设置[") + S(name) + S("]科目！"));
    return code;
}

// The account of a fixed account name as a voucher line carries it.
VoucherStore::Account Fixed(const char *name, const char *fullName)
{
    const QString code = FixedCode(name);
    VoucherStore::Account a;
    a.km1 = a.code = code;
    a.fullName = S(fullName);
    return a;
}

// An account below a parent: km1 holds the parent's code and the line is booked on the child's.
// With `secondLevel` false, km2 stays empty although the child's code is still the one booked.
// Either name missing throws through FixedCode().
VoucherStore::Account Sub(const char *parent, const char *child, const char *fullName, bool secondLevel)
{
    VoucherStore::Account a;
    a.km1 = FixedCode(parent);
    a.code = FixedCode(child);
    if (secondLevel)
        a.km2 = a.code;
    a.fullName = S(fullName);
    return a;
}

} // namespace

std::vector<Item> Items(Db::Connection &db)
{
    std::vector<Item> items;
    int pay = 0, deduction = 0;
    for (const Db::Row &r : db.select("select XH,XM,KCXM,SHOW from GZ_XM order by XH")) {
        Item it;
        it.xh = r.integer("XH");
        it.name = r.text("XM");
        it.deduction = r.text("KCXM") == QLatin1String("T");
        it.shown = r.text("SHOW") != QLatin1String("F");
        // Pay items and deductions are counted separately in XH order: pay, deduction, pay gives
        // F1, K1, F2. The number is the position, not XH, so reordering items or switching KCXM
        // changes which stored column an item reads.
        it.field = it.deduction ? "K" + QString::number(++deduction) : "F" + QString::number(++pay);
        items.push_back(it);
    }
    return items;
}

// Adds the columns that GZ_MX lacks and drops none, so amounts of items since removed stay in the
// table. It has to run before any statement built from LineColumns().
void EnsureColumns(Db::Connection &db, const std::vector<Item> &items)
{
    const QStringList have = db.columns("GZ_MX");
    for (const Item &it : items)
        if (!have.contains(it.field, Qt::CaseInsensitive))
            // The name is made here (a letter and a count), never typed.
            db.exec("alter table GZ_MX add column " + it.field + " numeric(12,2)");
}

// The column order of a line, used for both the select and the insert on GZ_MX. Two pay items and
// one deduction give ND, YF, BM, MC, F1, F2, YFXMHJ, K1, SDS, KCXMHJ, SFGZ, FYLX.
QStringList LineColumns(const std::vector<Item> &items)
{
    QStringList c{"ND", "YF", "BM", "MC"};
    for (const Item &it : items)
        if (!it.deduction)
            c << it.field;
    c << "YFXMHJ";
    for (const Item &it : items)
        if (it.deduction)
            c << it.field;
    c << "SDS" << "KCXMHJ" << "SFGZ" << "FYLX";
    return c;
}

// Rounds to two decimals, with an exact half going to the even cent. 0.125 leaves q = 12 and half
// a step, and 12 is even, so it becomes 0.12; 0.135 has the odd q = 13 and becomes 0.14.
Decimal RoundHalfEven(Decimal value)
{
    constexpr std::int64_t step = Decimal::kUnit / 100;
    const std::int64_t units = value.units();
    // Division truncates toward zero and the remainder takes the sign of the value, so the size of
    // r is compared and the correction moves away from zero: -0.135 becomes -0.14.
    std::int64_t q = units / step, r = units % step;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > step || (twice == step && (q % 2 != 0)))
        q += units < 0 ? -1 : 1;
    return Decimal::fromUnits(q * step);
}

// Tax on an amount from which the threshold has already been taken. The bracket's SL is a
// percentage and SSKCS is subtracted afterwards: with SL 10 and SSKCS 25, 1234.50 gives 123.45 -
// 25 = 98.45. No tax is due for zero or less, with the tax switched off, or when no bracket
// matches.
Decimal IncomeTax(Db::Connection &db, Decimal taxable, bool computeTax)
{
    if (!computeTax || taxable <= Decimal())
        return {};
    // XX = 0 marks a bracket without an upper limit. Both limits are inclusive, so an amount on
    // the border of two brackets matches both, and the one with the lower JS is used.
    const Db::Rows bracket = db.select("select SL,SSKCS from GZ_SL where SX<=? and (XX>=? or XX=0) order by JS",
                                       {taxable.toDouble(), taxable.toDouble()});
    if (bracket.empty())
        return {};
    return RoundHalfEven(taxable * A(bracket.front().value("SL")) / Decimal::fromInt(100) - A(bracket.front().value("SSKCS")));
}

std::vector<PaymentAccount> PaymentAccounts(Db::Connection &db)
{
    std::vector<PaymentAccount> out;
    for (const char *name : {"现金", "银行存款"}) {
        // Unlike FixedCode(), a name that is not set up is skipped here, so the list may offer
        // accounts of one kind or be empty.
        const QString code = DMForm::FindAccountCode(S(name));
        if (code.isEmpty())
            continue;
        // Takes the enabled accounts whose ID begins with the code, which includes an account
        // whose ID is the code itself. Escaping keeps a "%" or "_" in the code from acting as a
        // wildcard.
        for (const Db::Row &r : db.select("select ID,BM,MC,QC,CC from BM_KM where ID like ? escape '\\' and QY_FLAG='T' order by ID",
                                          {Db::escapeLike(code) + "%"}))
            out.push_back({r.text("ID"), r.text("BM"), r.text("QC"), r.text("MC"), r.integer("CC")});
    }
    return out;
}

// --- the sheet -------------------------------------------------------------------------------

PaySheet::PaySheet(Db::Connection &db) : m_db(db) { readItems(); }

// The order matters: the items name the fields, the table must have those columns, and only then
// may the column list be used in statements.
void PaySheet::readItems()
{
    m_items = Items(m_db);
    EnsureColumns(m_db, m_items);
    m_columns = LineColumns(m_items);
}

// Replaces header and lines with what is stored for the month, dropping unsaved edits. A month
// without a header starts one in memory only, marked by m_headerNew; the row is inserted by the
// first save.
bool PaySheet::load(const QString &year, const QString &month)
{
    if (year.trimmed().isEmpty()) {
        Prompt().warn(S("请输入年度！"));
        return false;
    }
    if (month.trimmed().isEmpty()) {
        Prompt().warn(S("请输入月份！"));
        return false;
    }
    m_year = year.trimmed();
    // Drops a leading zero, so "03" becomes "3". SummaryByPerson() compares YF with the same plain
    // form, and a second spelling would make a second month.
    m_month = QString::number(month.trimmed().toInt());
    m_header.clear();
    const Db::Rows header = m_db.select("select * from GZ_ZB  where ND=? and YF=?", {m_year, m_month});
    m_headerNew = header.empty();
    for (const QString &c : kHeaderColumns)
        m_header.insert(c, m_headerNew ? QVariant() : header.front().value(c));
    if (m_headerNew) {
        m_header["ND"] = m_year;
        m_header["YF"] = m_month;
        m_header["ZBR"] = OperatorName();
        m_header["SH"] = m_header["JT"] = m_header["ZF"] = "F";
    }
    m_lines.clear();
    for (const Db::Row &r : m_db.select("select " + m_columns.join(',') + " from GZ_MX where ND=? and YF=? order by BM",
                                        {m_year, m_month})) {
        Line line;
        for (const QString &c : m_columns)
            line.insert(c, IsAmountColumn(c) ? QVariant(A(r.value(c)).toDouble()) : r.value(c));
        m_lines.push_back(line);
    }
    m_dirty = false;
    return true;
}

// Tests the latest stage first, because a paid month also carries the earlier marks. makeAccrual()
// accepts exactly Audited and makePayment() exactly Accrued, which keeps either voucher from being
// made twice.
PaySheet::State PaySheet::state() const
{
    if (m_header.value("ZF").toString() == QLatin1String("T"))
        return State::Paid;
    if (m_header.value("JT").toString() == QLatin1String("T"))
        return State::Accrued;
    return audited() ? State::Audited : State::Open;
}

// Returns null for an audited month. The pointer refers into m_lines and is valid only until lines
// are added or removed, so fill the line before the next call.
Line *PaySheet::addLine()
{
    if (audited())
        return nullptr;
    Line line;
    // Every column gets an entry, even if null, so code that walks the line's keys finds the full
    // set.
    for (const QString &c : m_columns)
        line.insert(c, QVariant());
    line["ND"] = m_year;
    line["YF"] = m_month;
    line["FYLX"] = kAdministration;
    m_lines.push_back(line);
    m_dirty = true;
    return &m_lines.back();
}

bool PaySheet::removeLine(int index)
{
    if (audited() || index < 0 || index >= int(m_lines.size()))
        return false;
    m_lines.erase(m_lines.begin() + index);
    m_dirty = true;
    return true;
}

// Stores the value as given and recalculates nothing; the totals, tax and net pay of the line
// follow only with compute(). An index out of range is ignored.
void PaySheet::setValue(int index, const QString &field, const QVariant &value)
{
    if (index < 0 || index >= int(m_lines.size()))
        return;
    m_lines[size_t(index)][field] = value;
    m_dirty = true;
}

// Rebuilds the four derived columns of every line from its item fields, overwriting what they
// held. With pay 5000, deductions 300 and tax 98.45, KCXMHJ becomes 398.45 because it includes the
// tax, and SFGZ becomes 4601.55.
void PaySheet::compute(bool computeTax)
{
    for (Line &line : m_lines) {
        Decimal gross, deductions;
        for (const Item &it : m_items)
            (it.deduction ? deductions : gross) += A(line.value(it.field));
        const Decimal tax = IncomeTax(m_db, gross - deductions - Decimal::fromInt(kTaxThreshold), computeTax);
        line["YFXMHJ"] = V(gross);
        line["SDS"] = V(tax);
        line["KCXMHJ"] = V(deductions + tax);
        line["SFGZ"] = V(gross - deductions - tax);
    }
    m_dirty = true;
}

// Inserts or updates the month's header inside the caller's transaction. False means the update
// matched no row that may be changed, and the caller must then leave the lines alone. It may clear
// m_headerNew before the commit, which is why save() keeps the old value.
bool PaySheet::writeHeader()
{
    Db::Params values;
    // A header another operator stored since the month was shown is updated, not stored twice.
    if (m_headerNew && !m_db.select("select 1 from GZ_ZB where ND=? and YF=?", {m_year, m_month}).empty())
        m_headerNew = false;
    if (m_headerNew) {
        for (const QString &c : kHeaderColumns)
            values << (kHeaderAmounts.contains(c) ? V(A(m_header.value(c))) : m_header.value(c));
        m_db.exec("insert into GZ_ZB(" + kHeaderColumns.join(',') + ") values(" + QStringList(kHeaderColumns.size(), "?").join(',')
                      + ")",
                  values);
        m_headerNew = false;
    } else {
        QStringList sets;
        for (const QString &c : kHeaderColumns.mid(2)) {
            sets << c + "=?";
            values << (kHeaderAmounts.contains(c) ? V(A(m_header.value(c))) : m_header.value(c));
        }
        // The year and month go last because their placeholders stand in the where clause, after
        // those of the set list.
        values << m_year << m_month;
        // A month another operator audited since it was shown keeps what it holds.
        if (m_db.exec("update GZ_ZB set " + sets.join(',') + " where ND=? and YF=? and (SH is null or SH<>'T')", values) == 0)
            return false;
    }
    return true;
}

// Writes the header, then replaces all stored lines of the month, in one transaction. The header
// totals are summed from SFGZ and SDS as they stand in the lines; nothing is recomputed here, so
// compute() belongs before a save that follows changed amounts.
bool PaySheet::save(bool quiet)
{
    // An audited month keeps its stored lines: nothing typed or pasted since is written.
    if (audited())
        return false;
    // A line left without code, name or any amount (Enter past the last line makes one) is not
    // part of the sheet; the sheet drops it once the save succeeded.
    std::vector<Line> lines;
    std::copy_if(m_lines.begin(), m_lines.end(), std::back_inserter(lines), [](const Line &line) { return !IsBlank(line); });
    for (const Line &line : lines) {
        const bool noCode = line.value("BM").toString().trimmed().isEmpty();
        const bool noName = line.value("MC").toString().trimmed().isEmpty();
        if (noCode || noName) {
            Prompt().warn(S("当前行[") + (noName ? S("姓名") : S("编码")) + S("]还没有填呢！"));
            return false;
        }
    }
    Decimal administration, selling, tax;
    for (const Line &line : lines) {
        (line.value("FYLX").toString() == kAdministration ? administration : selling) += A(line.value("SFGZ"));
        tax += A(line.value("SDS"));
    }
    // The header is changed before the database accepts it, so the old one is kept to be put back
    // if a statement fails.
    const QVariantMap kept = m_header;
    const bool keptNew = m_headerNew;
    m_header["GLFY"] = V(administration);
    m_header["YYFY"] = V(selling);
    m_header["SDS"] = V(tax);
    m_header["ZJE"] = V(administration + selling);
    bool auditedMeanwhile = false;
    try {
        Db::Transaction t(m_db);
        auditedMeanwhile = !writeHeader();
        if (!auditedMeanwhile) {
            m_db.exec("delete from GZ_MX where ND=? and YF=?", {m_year, m_month});
            std::vector<QVariantList> rows;
            for (const Line &line : lines) {
                QVariantList values;
                // Year and month come from the sheet, not from the line. A null amount is stored
                // as null rather than 0, so an empty cell stays distinct from a typed zero.
                for (const QString &c : m_columns)
                    values << (c == QLatin1String("ND")   ? QVariant(m_year)
                               : c == QLatin1String("YF") ? QVariant(m_month)
                               : IsAmountColumn(c)        ? (line.value(c).isNull() ? QVariant() : V(A(line.value(c))))
                                                          : line.value(c));
                rows.push_back(values);
            }
            VoucherStore::RunForEachRow(m_db,
                                        "insert into GZ_MX(" + m_columns.join(',') + ") values("
                                            + QStringList(m_columns.size(), "?").join(',') + ")",
                                        rows);
            t.commit();
        }
    } catch (const Db::Error &e) {
        m_header = kept;
        m_headerNew = keptNew;
        Prompt().warn(S("保存失败！原因：") + e.message());
        return false;
    }
    if (auditedMeanwhile) {
        // Refused silently, as any line added to an audited month; the window then shows the
        // month as it is stored.
        load(m_year, m_month);
        return false;
    }
    // Only now do the blank lines leave the sheet; after a failed save the operator still sees
    // every line.
    m_lines = std::move(lines);
    m_dirty = false;
    if (!quiet)
        Prompt().inform(S("保存成功！"));
    return true;
}

// Writes the month header's audit mark; audit and un-audit keep their own words.
bool PaySheet::markAudited(bool on, const QString &failure, const QString &success)
{
    if (m_header.value("JT").toString() != QLatin1String("T")) {
        const QString mark = on ? QStringLiteral("T") : QStringLiteral("F");
        try {
            Db::Transaction t(m_db);
            // SHR takes the name of whoever set or cleared the mark last, so after an un-audit it
            // names the operator who lifted it.
            m_db.exec("update GZ_ZB set SHR=?,SH=? where ND=? and YF=?", {OperatorName(), mark, m_year, m_month});
            t.commit();
        } catch (const Db::Error &e) {
            Prompt().warn(failure + e.message());
            return false;
        }
        // The header in memory follows only after the commit, so a failed update leaves the shown
        // state equal to the stored one.
        m_header["SHR"] = OperatorName();
        m_header["SH"] = mark;
    }
    Prompt().inform(success);
    return true;
}

// Saves first, so the mark covers exactly what is stored and ZJE is fresh for the zero check. A
// month refused for a zero total has still been saved. An already audited month ends at the save,
// which refuses it.
bool PaySheet::audit()
{
    if (!save(true))
        return false;
    if (A(m_header.value("ZJE")).isZero()) {
        Prompt().warn(S("本月实发工资为零,审核不能通过！"));
        return false;
    }
    return markAudited(true, S("审核通过失败！原因："), S("审核通过成功！"));
}

// Refreshes the marks and voucher numbers from the database, so that a decision about the month's
// stage sees what other operators did since it was loaded. Amounts and lines are untouched, and a
// month not stored yet keeps its marks in memory.
void PaySheet::readMarks()
{
    static const QStringList marks{"SHR", "SH", "JT", "ZF", "PZH_JT", "PZH_ZF"};
    const Db::Rows stored = m_db.select("select " + marks.join(',') + " from GZ_ZB where ND=? and YF=?", {m_year, m_month});
    if (stored.empty())
        return;
    for (const QString &c : marks)
        m_header[c] = stored.front().value(c);
}

// The accrual voucher was built from the audited amounts, so it has to be deleted before the month
// can be opened again.
bool PaySheet::unaudit()
{
    readMarks();
    if (!audited())
        return false;
    if (!m_header.value("PZH_JT").toString().isEmpty()) {
        Prompt().warn(S("本月工资已生成计提工资凭证，取消审核前，请先删除计提工资凭证！"));
        return false;
    }
    return markAudited(false, S("取消审核失败！原因："), S("取消审核成功！"));
}

// The earlier of the working date and the last day of the wage month. For month 2, a working date
// of the 5th of month 3 gives the last day of month 2, while the 20th of month 2 stays as it is. A
// year and month that form no date fall back to the working date.
QDate PaySheet::accrualDate() const
{
    const QDate first(m_year.toInt(), m_month.toInt(), 1);
    const QDate last = first.isValid() ? first.addMonths(1).addDays(-1) : WorkDate();
    return WorkDate() < last ? WorkDate() : last;
}

QString PaySheet::voucherNumber(const QDate &date)
{
    return VoucherStore::NextMachineNumber(m_db, date, FormDM->SessionOperator.Code, VoucherStore::Payroll);
}

// Books the wages as an expense owed to the employees. With 8000 administration, 3000 selling and
// 200 tax, the lines are debits of 8000 and 3000, a credit of 11000, then a debit and a credit of
// 200, so both sides total 11200. The voucher and the header mark are committed together.
bool PaySheet::makeAccrual()
{
    readMarks();
    if (state() != State::Audited)
        return false;
    const QDate date = accrualDate();
    const QString summary = S("计提") + m_year + S("年") + m_month + S("月工资");
    const Decimal administration = A(m_header.value("GLFY")), selling = A(m_header.value("YYFY")),
                  total = A(m_header.value("ZJE")), tax = A(m_header.value("SDS"));
    try {
        Db::Transaction t(m_db);
        const QString number = voucherNumber(date);
        VoucherStore::Header h;
        h.id = h.machineNumber = number;
        h.date = date;
        h.maker = h.auditor = OperatorName();
        h.kind = VoucherStore::kPayrollAccrual;
        h.sourceName = S("计提工资");
        h.audited = true;
        std::vector<VoucherStore::Line> lines;
        const auto line = [&](const VoucherStore::Account &account, bool debit, Decimal amount) {
            VoucherStore::Line l;
            l.id = number;
            // Numbers the lines by those already added, so leaving out a zero expense makes no
            // gap.
            l.xh = int(lines.size()) + 1;
            l.summary = summary;
            l.account = account;
            (debit ? l.debit : l.credit) = amount;
            lines.push_back(l);
        };
        // Expense lines with a zero amount are left out, and their accounts then need not be set
        // up, because Sub() is not called.
        if (!administration.isZero())
            line(Sub("管理费用", "管理人员工资", "管理费用 - 管理人员工资", true), true, administration);
        if (!selling.isZero())
            line(Sub("营业费用", "销售人员工资", "营业费用 - 销售人员工资", true), true, selling);
        line(Fixed("应付工资", "应付工资"), false, total);
        if (!tax.isZero()) {
            line(Fixed("主营业务税金及附加", "主营业务税金及附加"), true, tax);
            line(Sub("应交税金", "个人所得税", "应交税金 - 个人所得税", false), false, tax);
        }
        VoucherStore::Write(m_db, {h}, lines);
        // PZH_JT holds the voucher's ID, by which deleteVoucher() finds it again and unaudit()
        // knows it exists.
        m_db.exec("update GZ_ZB set JT='T',PZH_JT=? where ND=? and YF=?", {number, m_year, m_month});
        t.commit();
        m_header["JT"] = "T";
        m_header["PZH_JT"] = number;
    } catch (const Db::Error &e) {
        Prompt().warn(S("生成计提工资凭证失败！原因：") + e.message());
        return false;
    }
    Prompt().inform(S("生成计提工资凭证成功！"));
    return true;
}

// Books the payment of the accrued wages: the wages payable account is debited and the chosen cash
// or bank account credited with the month's total. It is dated with the working date, not held
// within the wage month as the accrual is.
bool PaySheet::makePayment(const PaymentAccount *account)
{
    readMarks();
    if (state() != State::Accrued)
        return false;
    if (!account) {
        Prompt().warn(S("还没有选择[支付帐户]呢！"));
        return false;
    }
    const QDate date = WorkDate();
    const QString summary = S("支付") + m_year + S("年") + m_month + S("月工资");
    const Decimal total = A(m_header.value("ZJE"));
    try {
        Db::Transaction t(m_db);
        const QString number = voucherNumber(date);
        VoucherStore::Header h;
        h.id = h.machineNumber = number;
        h.date = date;
        h.maker = h.auditor = OperatorName();
        h.kind = VoucherStore::kPayrollPayment;
        h.sourceName = S("支付工资");
        h.audited = true;
        VoucherStore::Line debit;
        debit.id = number;
        debit.xh = 1;
        debit.summary = summary;
        debit.account = Fixed("应付工资", "应付工资");
        debit.debit = total;
        VoucherStore::Line credit = debit;
        credit.xh = 2;
        credit.account = VoucherStore::Account::FromPath(account->id, account->fullName);
        credit.debit = {};
        credit.credit = total;
        VoucherStore::Write(m_db, {h}, {debit, credit});
        m_db.exec("update GZ_ZB set ZF='T',PZH_ZF=? where ND=? and YF=?", {number, m_year, m_month});
        t.commit();
        m_header["ZF"] = "T";
        m_header["PZH_ZF"] = number;
    } catch (const Db::Error &e) {
        Prompt().warn(S("生成支付工资凭证失败！原因：") + e.message());
        return false;
    }
    Prompt().inform(S("生成支付工资凭证成功！"));
    return true;
}

// Vouchers are taken back in reverse order: the payment first, then the accrual, then the audit.
bool PaySheet::deleteAccrual()
{
    readMarks();
    if (m_header.value("ZF").toString() == QLatin1String("T")) {
        Prompt().warn(S("本月工资数据已生成支付工资凭证，删除前，请先删除支付工资凭证！"));
        return false;
    }
    return deleteVoucher(QStringLiteral("JT"), QStringLiteral("PZH_JT"), S("您确信要删除该计提工资凭证吗?"),
                         S("删除计提工资凭证成功！"));
}

bool PaySheet::deletePayment()
{
    readMarks();
    return deleteVoucher(QStringLiteral("ZF"), QStringLiteral("PZH_ZF"), S("您确信要删除该支付工资凭证吗?"),
                         S("删除支付工资凭证成功！"));
}

// Shared by both deletions. The voucher goes and the mark and number in the header are cleared in
// one transaction, so the month falls back one stage: a deleted payment leaves it accrued, a
// deleted accrual leaves it audited. A missing number or voucher is refused before the question is
// asked.
bool PaySheet::deleteVoucher(const QString &flag, const QString &numberColumn, const QString &question, const QString &done)
{
    const QString number = m_header.value(numberColumn).toString();
    if (number.isEmpty() || m_db.select("select 1 from JZPZ_ZB where ID=?", {number}).empty()) {
        Prompt().warn(S("该凭证不存在，删除失败！"));
        return false;
    }
    if (!Prompt().askYesNo(question))
        return false;
    try {
        Db::Transaction t(m_db);
        VoucherStore::Delete(m_db, number);
        // The column names are this routine's own two pairs, never typed.
        m_db.exec("update GZ_ZB set " + flag + "='F'," + numberColumn + "='' where ND=? and YF=?", {m_year, m_month});
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("删除失败！原因：") + e.message());
        return false;
    }
    m_header[flag] = "F";
    m_header[numberColumn] = QString();
    Prompt().inform(done);
    return true;
}

QString PaySheet::paymentAccountCode()
{
    return m_db.scalar("select KMBM from JZPZ_MX where ID=? and XH=2", {m_header.value("PZH_ZF")}).toString();
}

// Remembers only which month was copied. paste() reads the lines from the database at that moment,
// so edits not saved in the copied month are not carried over.
void PaySheet::copy()
{
    m_copiedYear = m_year;
    m_copiedMonth = m_month;
}

// Appends the copied month's stored lines to the sheet, amounts included, and keeps the lines
// already there. Nothing is stored until a save.
bool PaySheet::paste()
{
    // Adding lines to an audited month is refused silently.
    if (!canPaste() || audited())
        return false;
    if (!m_lines.empty() && !Prompt().askYesNo(S("本月数据已存在，您确信要粘贴吗?")))
        return false;
    for (const Db::Row &r : m_db.select("select " + m_columns.join(',') + " from GZ_MX where ND=? and YF=? order by BM",
                                        {m_copiedYear, m_copiedMonth})) {
        Line line;
        for (const QString &c : m_columns)
            line.insert(c, r.value(c));
        // The copied lines still carry their source month and are moved to the month shown.
        line["ND"] = m_year;
        line["YF"] = m_month;
        m_lines.push_back(line);
    }
    m_dirty = true;
    return true;
}

// An audited month is never cleared; otherwise the operator confirms `question`.
bool PaySheet::mayClear(const QString &question)
{
    if (audited()) {
        Prompt().warn(S("本月工资数据已审核，不能清除！"));
        return false;
    }
    return Prompt().askYesNo(question);
}

// Empties the amounts but keeps the employees and their expense type, so the sheet can be filled
// in again. The values are set to null in place, which leaves every column key on the line.
bool PaySheet::clearValues()
{
    if (!mayClear(S("您确信要清除本月工资数据吗?")))
        return false;
    static const QStringList kept{"ND", "YF", "BM", "MC", "FYLX"};
    for (Line &line : m_lines)
        for (auto it = line.begin(); it != line.end(); ++it)
            if (!kept.contains(it.key()))
                it.value() = QVariant();
    m_dirty = true;
    return true;
}

// Empties the sheet in memory only; the stored lines disappear with the next save.
bool PaySheet::clearAll()
{
    if (!mayClear(S("您确信要清除本月所有数据吗?")))
        return false;
    m_lines.clear();
    m_dirty = true;
    return true;
}

// Works on the database at once and for all months with SH='F', not just the one shown.
bool PaySheet::clearUnaudited()
{
    if (!Prompt().askYesNo(S("清除所有未审核数据后将不能再恢复，您确信要继续吗?")))
        return false;
    try {
        Db::Transaction t(m_db);
        // The lines of unaudited months by year and month; a concatenated key could match
        // another month.
        m_db.exec("delete from GZ_MX where exists (select 1 from GZ_ZB Z where Z.ND=GZ_MX.ND and Z.YF=GZ_MX.YF and Z.SH='F')");
        m_db.exec("delete from GZ_ZB where SH='F'");
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("删除失败！原因：") + e.message());
        return false;
    }
    // The month shown may be among those deleted, so it is read again and may come back as a new,
    // empty one.
    return load(m_year, m_month);
}

QString EmployeeName(Db::Connection &db, const QString &code)
{
    return code.trimmed().isEmpty() ? QString()
                                    : db.scalar("select MC from BM_YG where BM=?", {code.trimmed()}).toString();
}

// Appends a line for each enabled employee other than the login 'sa', without looking for codes
// already on the sheet. addLine() returning null means the month is audited, and the loop stops.
void PaySheet::extractEmployees()
{
    for (const Db::Row &r : m_db.select("select BM,MC from BM_YG where DLMC<>'sa' and QY_FLAG='T' order by BM")) {
        Line *line = addLine();
        if (!line)
            return;
        (*line)["BM"] = r.value("BM");
        (*line)["MC"] = r.value("MC");
    }
}

// --- summaries -------------------------------------------------------------------------------

Summary SummaryByPerson(Db::Connection &db, const QString &year)
{
    Summary s;
    s.fields << "BM" << "MC";
    s.titles << S("编码") << S("姓名");
    QString sql = "select M.BM,M.MC";
    for (int n = 1; n <= 12; ++n) {
        sql += QString(",sum(case when M.YF='%1' then M.SFGZ else 0 end)").arg(n);
        s.fields << "Y" + QString::number(n);
        s.titles << QString::number(n) + S("月");
    }
    sql += ",sum(M.SFGZ) from GZ_ZB Z,GZ_MX M where Z.ND=M.ND and Z.YF=M.YF and Z.ND=? and Z.SH='T' "
           "group by M.BM,M.MC order by M.BM,M.MC";
    s.fields << "HJ";
    s.titles << S("合计");
    // Twelve months and the year's total: result columns 2 to 14, after code and name.
    std::vector<Decimal> totals(13);
    for (const Db::Row &r : db.select(sql, {year})) {
        QVariantList row{r.value(0), r.value(1)};
        for (int c = 0; c < 13; ++c) {
            const Decimal v = A(r.value(2 + c));
            totals[size_t(c)] += v;
            // A zero becomes an empty cell, in the rows as well as in the closing total line.
            row << (v.isZero() ? QVariant() : V(v));
        }
        s.rows.push_back(row);
    }
    QVariantList last{QVariant(), S("合计")};
    for (const Decimal &t : totals)
        last << (t.isZero() ? QVariant() : V(t));
    s.rows.push_back(last);
    return s;
}

Summary SummaryByMonth(Db::Connection &db, const QString &year)
{
    Summary s;
    s.fields << "YF" << "ZJE";
    s.titles << S("月份") << S("实发工资");
    Decimal total;
    Db::Rows rows = db.select("select YF,ZJE from GZ_ZB where ND=? and SH='T'", {year});
    // Sorted here by number, since as text month "10" would come before "2".
    std::sort(rows.begin(), rows.end(), [](const Db::Row &a, const Db::Row &b) { return a.integer("YF") < b.integer("YF"); });
    for (const Db::Row &r : rows) {
        total += A(r.value("ZJE"));
        s.rows.push_back({r.value("YF"), V(A(r.value("ZJE")))});
    }
    s.rows.push_back({S("合计"), total.isZero() ? QVariant() : V(total)});
    return s;
}

} // namespace Payroll
