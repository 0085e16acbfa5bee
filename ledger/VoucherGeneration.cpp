/*
 * Turns audited bills that carry no voucher number into accounting vouchers, and takes such
 * vouchers back. MakeVouchers holds the dialog's date, period and ticked kinds and gives one
 * Generator to a whole run. Generator::begin must come first, since it sets the date, number
 * prefix and last serial; read then builds a batch in memory with LineBuilder, and write marks the
 * bills and stores the vouchers. The PZH column of a bill ties the two sides together: write sets
 * it, which keeps the bill out of later runs, and Reverse clears it again.
 */
#include "VoucherGeneration.h"

#include "DataModule.h"
#include "Database.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace VoucherGeneration {

namespace {

using namespace VoucherRules;
using VoucherStore::Account;
using VoucherStore::Header;
using VoucherStore::Line;

QString S(const char *text) { return QString::fromUtf8(text); }

// It starts with "and" but no blank, so the text placed before it in billSelection, the rule's own
// condition included, must end with a blank.
const QString kCommonCondition = QStringLiteral("and PZH is null and SH='T'");

// The rows of a side table, by bill.
using SideRows = std::map<QString, std::vector<Db::Row>>;

// The first column minus all the others: 117.00 and 17.00 give 100.00. A column named "0" stands
// for zero, so "0" followed by a column holding 50 gives -50. An empty list gives zero. Rounding
// comes after the subtraction.
Decimal amountOf(const Db::Row &bill, const QStringList &columns)
{
    Decimal sum;
    for (int i = 0; i < columns.size(); ++i) {
        const Decimal v = columns[i] == QLatin1String("0") ? Decimal() : Decimal::fromVariant(bill.value(columns[i]));
        sum += i == 0 ? v : -v;
    }
    return sum.rounded(2);
}

// NotZero tests the amount the caller passes in; the other kinds read the bill and ignore that
// amount.
bool holds(const Condition &c, const Db::Row &bill, const Decimal &amount)
{
    switch (c.kind) {
    case Condition::NotZero:
        return !amount.isZero();
    case Condition::ColumnNotZero:
        // Rounded to cents before the test, so 0.004 counts as zero.
        return !Decimal::fromVariant(bill.value(c.column)).rounded(2).isZero();
    case Condition::FlagSet:
        return bill.text(c.column) == QLatin1String("T");
    case Condition::FlagNotSet:
        return bill.text(c.column) != QLatin1String("T");
    case Condition::ColumnIs:
        // Text that is blank or not a number converts to 0 and therefore matches a condition whose
        // value is 0.
        return bill.text(c.column).trimmed().toInt() == c.value;
    }
    return false;
}

// An empty list holds, so a rule without conditions applies to every bill.
bool allHold(const QList<Condition> &conditions, const Db::Row &bill, const Decimal &amount)
{
    for (const Condition &c : conditions)
        if (!holds(c, bill, amount))
            return false;
    return true;
}

// The prefix chooses between several sets of account columns in one row; settlement and bill-line
// rows are read with an empty one.
Account accountOfRow(const Db::Row &row, const QString &prefix)
{
    Account a;
    a.km1 = row.text(prefix + QStringLiteral("KM1BM"));
    a.km2 = row.text(prefix + QStringLiteral("KM2BM"));
    a.km3 = row.text(prefix + QStringLiteral("KM3BM"));
    a.code = row.text(prefix + QStringLiteral("KMBM"));
    a.fullName = row.text(prefix + QStringLiteral("KMQC"));
    return a;
}

// Builds the lines of one bill by its kind's rule.
class LineBuilder {
public:
    // Both arguments are kept as references, so they must outlive the builder; Generator::read
    // creates it after the side tables are filled.
    LineBuilder(const FixedAccounts &accounts, const std::map<QString, SideRows> &side) : m_accounts(accounts), m_side(side) {}

    // One name gives a first-level account. Two names, such as "应交税金" and "增值税", put the first
    // code in km1 and the second in both km2 and code, with the full name "应交税金 - 增值税".
    Account fixed(const QStringList &names) const
    {
        Account a;
        a.km1 = m_accounts.code(names.value(0));
        if (names.size() > 1) {
            a.km2 = m_accounts.code(names[1]);
            a.code = a.km2;
        } else {
            a.code = a.km1;
        }
        a.fullName = names.join(QStringLiteral(" - "));
        return a;
    }
    Account under(const QString &name, const QString &itemCode, const QString &itemName) const
    {
        Account a = fixed({name});
        return a.withItem(itemCode, itemName);
    }
    Account vat(const QString &third) const
    {
        Account a = fixed({S("应交税金"), S("增值税")});
        const QString code = m_accounts.code(third);
        // Without a code for the third name the line stays on the second-level account.
        if (!code.isEmpty()) {
            a.km3 = code;
            a.code = code;
            a.fullName += QStringLiteral(" - ") + third;
        }
        return a;
    }

    const std::vector<Db::Row> &rowsOf(const QString &table, const QString &billId) const
    {
        // Static, because the function returns a reference that must stay valid when a table or a
        // bill has no rows.
        static const std::vector<Db::Row> none;
        const auto t = m_side.find(table);
        if (t == m_side.end())
            return none;
        const auto r = t->second.find(billId);
        return r == t->second.end() ? none : r->second;
    }

    // Appends the lines of one voucher to `out`. Rules run in their listed order; one whose
    // conditions fail adds nothing, and the next is still tried.
    void build(const KindRule &kind, const VoucherRule &voucher, const Db::Row &bill, const QString &voucherId,
               std::vector<Line> &out) const
    {
        const QString billId = bill.text(QStringLiteral("ID"));
        // ruleColumns leaves out columns the table lacks, so these two are asked for with has()
        // and fall back to empty.
        const QString summary = bill.has(QStringLiteral("ZY")) ? bill.text(QStringLiteral("ZY")) : QString();
        const QString department = bill.has(QStringLiteral("BMBM")) ? bill.text(QStringLiteral("BMBM")) : QString();
        int written = 0;
        const auto add = [&](const LineRule &rule, const Account &account, Decimal amount, const QString &lineDept) {
            Line l;
            l.id = voucherId;
            // A rule can fix its line number. Otherwise the number is the count of lines already
            // added to this voucher plus one, so after two lines, fixed or not, the next gets 3.
            l.xh = rule.xh > 0 ? rule.xh : written + 1;
            ++written;
            l.summary = summary;
            l.account = account;
            bool debit = rule.side == Side::Debit;
            // The sign chooses the side and the stored amount is never negative: 250 becomes a
            // debit of 250, -250 a credit of 250. Zero lands on the credit side.
            if (rule.side == Side::BySign) {
                debit = amount > Decimal();
                if (!debit)
                    amount = -amount;
            }
            (debit ? l.debit : l.credit) = amount;
            // The bill's own department is used only when the rule names no department column. If
            // the named column is empty on the bill, the line's department stays empty too.
            if (!rule.noDepartment && !rule.warehouse)
                l.department = lineDept.isEmpty() && rule.departmentColumn.isEmpty() ? department : lineDept;
            if (rule.target == Target::Partner)
                l.partner = bill.text(QStringLiteral("DWBM"));
            if (rule.warehouse)
                l.warehouse = bill.text(rule.code);
            out.push_back(l);
        };
        for (const LineRule &rule : voucher.lines) {
            switch (rule.target) {
            case Target::SettlementRows:
            case Target::BillLines: {
                // These rules take their amounts from side rows, so there is no bill amount to
                // test. Passing 1 lets a NotZero condition hold and leaves the decision to the
                // bill's columns.
                if (!allHold(rule.conditions, bill, Decimal::fromInt(1)))
                    break;
                const bool settlement = rule.target == Target::SettlementRows;
                const QString table = settlement ? kind.code + QStringLiteral("_JS") : rule.table;
                for (const Db::Row &row : rowsOf(table, billId))
                    add(rule, accountOfRow(row, {}),
                        Decimal::fromVariant(row.value(settlement ? QStringLiteral("JSJE") : rule.rowAmount)).rounded(2), {});
                break;
            }
            case Target::StockByLines:
                if (!allHold(rule.conditions, bill, Decimal::fromInt(1)))
                    break;
                // ZJE is the name that Generator::read gives to the sum of JE per department in
                // GBD_MX. Each row becomes a line on the stock account of its department.
                for (const Db::Row &row : rowsOf(rule.table, billId))
                    add(rule, under(S("库存商品"), row.text(QStringLiteral("BMBM")), row.text(QStringLiteral("BMMC"))),
                        Decimal::fromVariant(row.value(QStringLiteral("ZJE"))).rounded(2), row.text(QStringLiteral("BMBM")));
                break;
            default: {
                // Computed before the conditions are checked, because NotZero refers to this
                // rounded amount.
                const Decimal amount = amountOf(bill, rule.amount);
                if (!allHold(rule.conditions, bill, amount))
                    break;
                Account account;
                switch (rule.target) {
                case Target::Fixed:
                    account = fixed(rule.accounts);
                    // A full name given by the rule replaces the one joined from the account
                    // names.
                    if (!rule.fullName.isEmpty())
                        account.fullName = rule.fullName;
                    break;
                case Target::Partner:
                    account = under(rule.accounts.value(0), bill.text(QStringLiteral("DWBM")), bill.text(QStringLiteral("DWMC")));
                    break;
                case Target::Stock:
                    account = under(S("库存商品"), bill.text(rule.code), bill.text(rule.name));
                    break;
                case Target::Vat:
                    account = vat(rule.accounts.value(0));
                    break;
                case Target::HeaderAccount:
                    account = accountOfRow(bill, rule.prefix);
                    break;
                default:
                    break;
                }
                add(rule, account, amount, rule.departmentColumn.isEmpty() ? QString() : bill.text(rule.departmentColumn));
            }
            }
        }
    }

private:
    const FixedAccounts &m_accounts;
    const std::map<QString, SideRows> &m_side;
};

// The header columns a rule reads, of those the table has (a column it lacks then fails the kind
// where the rule reads it).
QString ruleColumns(Db::Connection &db, const KindRule &rule)
{
    // Wanted whatever the rule says: ID links bill, side rows and voucher, and RQ orders the
    // bills.
    QStringList wanted{QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("ZY"), QStringLiteral("BMBM")};
    const auto add = [&wanted](const QString &c) {
        // "0" is the literal zero of amountOf and not a column.
        if (!c.isEmpty() && c != QLatin1String("0") && !wanted.contains(c, Qt::CaseInsensitive))
            wanted << c;
    };
    for (const VoucherRule &v : rule.vouchers) {
        for (const Condition &c : v.conditions)
            add(c.column);
        for (const LineRule &l : v.lines) {
            for (const QString &c : l.amount)
                add(c);
            for (const Condition &c : l.conditions)
                add(c.column);
            add(l.departmentColumn);
            if (l.target == Target::Partner) {
                add(QStringLiteral("DWBM"));
                add(QStringLiteral("DWMC"));
            }
            if (l.target == Target::Stock) {
                add(l.code);
                add(l.name);
            }
            // These are the names accountOfRow reads with the same prefix, so the two lists must
            // be changed together.
            if (l.target == Target::HeaderAccount)
                for (const char *f : {"KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
                    add(l.prefix + QString::fromLatin1(f));
        }
    }
    const QStringList has = db.columns(rule.code + QStringLiteral("_ZB"));
    QStringList columns;
    for (const QString &c : wanted)
        if (has.contains(c, Qt::CaseInsensitive))
            columns << c;
    return columns.join(QLatin1Char(','));
}

QString billSelection(const Db::Dialect &d, const KindRule &rule, const QString &columns)
{
    // read uses this text for the bills and again as the subquery for their side tables, so both
    // follow the same conditions. It holds one placeholder of its own, the date bound.
    return QStringLiteral("select ") + columns + QStringLiteral(" from ") + d.checkedIdent(rule.code + QStringLiteral("_ZB"))
           + QStringLiteral(" where RQ<=? ") + rule.condition + kCommonCondition;
}

} // namespace

// ---- fixed accounts and period --------------------------------------------------------------

const QStringList &FixedAccounts::Names()
{
    // Load looks up codes for exactly these names, so a name that a rule newly relies on has to be
    // added here as well.
    static const QStringList names{S("应收账款"), S("应付账款"), S("预收账款"), S("预付账款"), S("其它应付款"),
                                   S("组装费用"), S("主营业务收入"), S("商品销售收入"), S("商品调拨收入"), S("主营业务成本"),
                                   S("库存商品"), S("待处理财产损溢"), S("待处理流动资产损溢"), S("应交税金"), S("增值税"),
                                   S("进项税额"), S("销项税额"), S("财务费用"), S("现金折扣"), S("原材料"),
                                   S("生产成本")};
    return names;
}

FixedAccounts FixedAccounts::Load(Db::Connection &db)
{
    FixedAccounts a;
    for (const QString &name : Names()) {
        // Matches any KMMC that ends in the name; with several matches the lowest ID wins, and
        // with none the code is empty.
        const Db::Rows rows = db.select(QStringLiteral("select KMBM from GG_KM where KMMC like ? order by ID"),
                                        {QLatin1Char('%') + Db::escapeLike(name)});
        a.m_codes[name] = rows.empty() ? QString() : rows.front().text(QStringLiteral("KMBM")).trimmed();
    }
    return a;
}

Period Period::Of(bool live, int year, int month)
{
    Period p;
    p.live = live;
    if (!live)
        return p;
    // The month must be 1 to 12 to make a valid date, which the MakeVouchers constructor checks
    // before it asks for a live period.
    p.first = QDate(year, month, 1);
    // Going one month on and one day back finds the length of any month: February 2024 ends on the
    // 29th.
    p.last = p.first.addMonths(1).addDays(-1);
    p.warning = S("当前会计期间是") + QString::number(year) + S("年") + QString::number(month) + S("月。") + QStringLiteral("\r\r")
                + S("[%s]应该介于") + p.first.toString(QStringLiteral("yyyy-MM-dd")) + S("至")
                + p.last.toString(QStringLiteral("yyyy-MM-dd")) + S("之间。");
    return p;
}

QDate Period::clamp(const QDate &date) const
{
    if (!live)
        return date;
    // For a live period of March 2024, 2 April becomes 31 March and 28 February becomes 1 March.
    // Without a live period the date passes unchanged.
    return date < first ? first : date > last ? last : date;
}

// ---- one run ----------------------------------------------------------------------------------

Generator::Generator(Db::Connection &db, FixedAccounts accounts, const QString &operatorCode, const QString &operatorName)
    : m_db(db), m_accounts(std::move(accounts)), m_operatorCode(operatorCode), m_operatorName(operatorName)
{
}

void Generator::begin(const QDate &date)
{
    m_date = date;
    m_prefix = VoucherStore::NumberPrefix(date, m_operatorCode, VoucherStore::Generated);
    // Read once per run; read counts on from here across all kinds. Numbers handed out to a kind
    // whose write fails are not taken back, so they leave a gap within the run.
    m_serial = VoucherStore::LastSerial(m_db, m_prefix);
}

// Queries and builds in memory but stores nothing; only the serial advances. An unknown kind or a
// kind without open bills gives a batch without bill IDs, which write answers with 0.
Generator::Batch Generator::read(const QString &code, const QString &fullName)
{
    Batch batch;
    batch.code = code;
    const KindRule *rule = Find(code);
    if (!rule)
        return batch;
    const Db::Dialect &d = m_db.dialect();
    // For the date 2024-03-31, a bill of 15:20 that day is selected only by a whole-day rule; the
    // other rules stop at midnight, when the day begins.
    const QDateTime bound(m_date, rule->wholeDay ? QTime(23, 59, 59) : QTime(0, 0));
    const Db::Rows bills =
        m_db.select(billSelection(d, *rule, ruleColumns(m_db, *rule)) + QStringLiteral(" order by RQ,ID"), {bound});
    if (bills.empty())
        return batch;

    // The side tables of every selected bill at once.
    std::map<QString, SideRows> side;
    const QString selected = QStringLiteral(" where ID in (") + billSelection(d, *rule, QStringLiteral("ID")) + QStringLiteral(")");
    for (const QString &table : rule->sideTables()) {
        const QString t = d.checkedIdent(table);
        QString sql;
        // Summed per bill and department so that StockByLines writes one line for each department
        // instead of one for each item row.
        if (table == QLatin1String("GBD_MX")) {
            sql = QStringLiteral("select ID,BMBM,BMMC,sum(JE) as ZJE from ") + t + selected
                  + QStringLiteral(" group by ID,BMBM,BMMC order by ID,BMBM,BMMC");
        } else {
            const bool settlement = table.endsWith(QLatin1String("_JS"));
            // Asked first because ordering by a missing XH column would make the query fail; with
            // it, the voucher lines follow the row order of the bill.
            const bool numbered = m_db.columns(table).contains(QStringLiteral("XH"), Qt::CaseInsensitive);
            sql = QStringLiteral("select * from ") + t + selected + (settlement ? QStringLiteral(" and JSJE<>0") : QString())
                  + QStringLiteral(" order by ID") + (numbered ? QStringLiteral(",XH") : QString());
        }
        SideRows &rows = side[table];
        for (const Db::Row &r : m_db.select(sql, {bound}))
            rows[r.text(QStringLiteral("ID"))].push_back(r);
    }

    batch.headers.reserve(bills.size() * size_t(rule->vouchers.size()));
    batch.lines.reserve(bills.size() * 4);
    const LineBuilder builder(m_accounts, side);
    for (const Db::Row &bill : bills) {
        // One number per bill, shared by all its vouchers; their IDs differ by the suffix of the
        // voucher rule.
        const QString number = VoucherStore::MachineNumber(m_prefix, ++m_serial);
        batch.billIds << bill.text(QStringLiteral("ID"));
        batch.numbers << number;
        for (int v = 0; v < rule->vouchers.size(); ++v) {
            // Later vouchers check their conditions with a zero amount, so NotZero cannot hold at
            // this level and only conditions on bill columns can let them through.
            const VoucherRule &voucher = rule->vouchers[v];
            // The first voucher of a bill is always written, its lines or none.
            if (v > 0 && !allHold(voucher.conditions, bill, Decimal()))
                continue;
            Header h;
            h.id = number + voucher.idSuffix;
            h.date = m_date;
            h.word = rule->word;
            h.maker = h.auditor = m_operatorName;
            h.kind = code;
            h.sourceName = fullName;
            h.sourceId = batch.billIds.last();
            h.machineNumber = number;
            batch.headers.push_back(h);
            builder.build(*rule, voucher, bill, h.id, batch.lines);
        }
    }
    return batch;
}

// Marks the bills first and then stores the vouchers, in one transaction, because the number of
// marks shows whether the whole batch may be written. Returns the number of bills marked.
int Generator::write(const Batch &batch)
{
    if (batch.billIds.isEmpty())
        return 0;
    const QString table = m_db.dialect().checkedIdent(batch.code + QStringLiteral("_ZB"));
    // The mark asks again what the read asked: a bill un-audited or booked meanwhile is left.
    const QString stillOpen = QStringLiteral(".PZH is null and ") + table + QStringLiteral(".SH='T'");
    Db::Transaction tx(m_db);
    int marked = 0;
    // PostgreSQL marks the batch in one statement: unnest pairs the two arrays by position, so IDs
    // and numbers must have the same length and order. Other databases run one update per bill.
    if (m_db.kind() == Db::Kind::PostgreSQL) {
        QVariantList ids, pzh;
        for (int i = 0; i < batch.billIds.size(); ++i) {
            ids << batch.billIds[i];
            pzh << batch.numbers[i];
        }
        marked = VoucherStore::ExecSetStatement(
            m_db,
            QStringLiteral("update ") + table + QStringLiteral(" set PZH=u.p from unnest(?::text[],?::text[]) as u(i,p) where ") + table
                + QStringLiteral(".ID=u.i and ") + table + stillOpen,
            {Db::arrayText(ids), Db::arrayText(pzh)});
    } else {
        std::vector<QVariantList> marks;
        marks.reserve(size_t(batch.billIds.size()));
        for (int i = 0; i < batch.billIds.size(); ++i)
            marks.push_back({batch.numbers[i], batch.billIds[i]});
        marked = VoucherStore::RunForEachRow(
            m_db, QStringLiteral("update ") + table + QStringLiteral(" set PZH=? where ID=? and ") + table + stillOpen, marks);
    }
    if (marked == batch.billIds.size()) {
        VoucherStore::Write(m_db, batch.headers, batch.lines);
        tx.commit();
        return marked;
    }
    // Some bills were left: only the vouchers of the bills that now carry this run's number are
    // written. The numbers of one kind are consecutive, so one range finds them.
    QSet<QString> booked;
    // Read inside the same transaction, so the marks just made are visible here.
    for (const Db::Row &r : m_db.select(QStringLiteral("select PZH from ") + table + QStringLiteral(" where PZH between ? and ?"),
                                        {batch.numbers.first(), batch.numbers.last()}))
        booked.insert(r.text(QStringLiteral("PZH")));
    std::vector<Header> headers;
    std::vector<Line> lines;
    QSet<QString> voucherIds;
    // With three bills of which the second was un-audited meanwhile, two are marked and the
    // vouchers of the first and third are kept. Headers are matched by machine number; lines carry
    // only the voucher ID, hence the second set.
    for (const Header &h : batch.headers)
        if (booked.contains(h.machineNumber)) {
            headers.push_back(h);
            voucherIds.insert(h.id);
        }
    for (const Line &l : batch.lines)
        if (voucherIds.contains(l.id))
            lines.push_back(l);
    VoucherStore::Write(m_db, headers, lines);
    tx.commit();
    return marked;
}

void Reverse(Db::Connection &db, const QString &code, const QDate &date)
{
    const QString table = db.dialect().checkedIdent(code.toUpper() + QStringLiteral("_ZB"));
    const QDateTime day(date, QTime(0, 0));
    Db::Transaction tx(db);
    // The order matters: the bills and the lines are both found through the voucher headers, so
    // the headers must go last. The date is compared with midnight, the form in which `day` is
    // built.
    db.exec(QStringLiteral("update ") + table + QStringLiteral(" set PZH=null\nwhere PZH in (select PZH from JZPZ_ZB where RQ=? and DJLX=?)"),
            {day, code});
    db.exec(QStringLiteral("delete from JZPZ_MX where\nID in (select ID from JZPZ_ZB where RQ=? and DJLX=?)"), {day, code});
    db.exec(QStringLiteral("delete from JZPZ_ZB where RQ=? and DJLX=?"), {day, code});
    tx.commit();
}

// ---- the dialog's state -------------------------------------------------------------------------

MakeVouchers::MakeVouchers(Db::Connection &db) : m_db(db)
{
    m_accounts = FixedAccounts::Load(db);
    status({});
    const TGlobalSettings &g = FormDM->GlobalSettings;
    // Without QYBJ, a positive year and a month from 1 to 12, the period is not live and clamp
    // leaves the date alone.
    m_period = Period::Of(g.QYBJ && g.QYND > 0 && g.DQYF >= 1 && g.DQYF <= 12, g.QYND, g.DQYF);
    // Needs m_period to be set already: the work date, or today if there is none, is moved into
    // the period.
    m_date = m_period.clamp(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate());
    refreshLastDate();
    // IsMake gives only the initial tick. ShortName is trimmed because it later serves as the
    // rule's key and as part of a table name.
    for (const Db::Row &r : db.select(QStringLiteral("select ShortName,FullName,IsMake from GG_PZ where IsVoucher='T' order by ID")))
        m_kinds.push_back({r.text(QStringLiteral("ShortName")).trimmed(), r.text(QStringLiteral("FullName")), r.flag(QStringLiteral("IsMake"))});
}

void MakeVouchers::tickAll(bool make)
{
    for (KindRow &k : m_kinds)
        k.make = make;
}

void MakeVouchers::status(const QString &text)
{
    if (onStatus)
        onStatus(text);
}

// Called again after each run, since generating and reversing can both change the date that the
// next reverse takes as its target.
void MakeVouchers::refreshLastDate() { m_lastDate = VoucherStore::LastGenerationDate(m_db); }

// False means that no kind was tried, because of the date or a failed begin. A kind that fails is
// reported and the others go on, so true does not mean that every kind succeeded.
bool MakeVouchers::generate()
{
    if (!m_period.contains(m_date)) {
        FormDM->prompter().warn(m_period.warningFor(S("编制日期")), S("提示："));
        return false;
    }
    // One generator for all kinds, so that their numbers continue one series.
    Generator run(m_db, m_accounts, FormDM->SessionOperator.Code, FormDM->SessionOperator.Name);
    try {
        run.begin(m_date);
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(S("编制记帐凭证失败！原因：") + e.message(), S("提示："));
        return false;
    }
    for (const KindRow &k : m_kinds) {
        if (!k.make)
            continue;
        status(S("正在编制") + k.fullName + QStringLiteral("..."));
        try {
            run.generate(k.shortName, k.fullName);
        } catch (const Db::Error &e) {
            FormDM->prompter().warn(S("根据[") + k.fullName + S("]编制记帐凭证失败！原因：") + e.message(), S("提示："));
        }
    }
    refreshLastDate();
    status(S("完成！！"));
    return true;
}

bool MakeVouchers::reverse()
{
    // The check concerns the date of the last generation, not the date chosen in the dialog,
    // because that is the day Reverse empties.
    if (m_period.live && (!m_lastDate.isValid() || !m_period.contains(m_lastDate))) {
        FormDM->prompter().warn(m_period.warningFor(S("上次编制日期")), S("提示："));
        return false;
    }
    for (const KindRow &k : m_kinds) {
        if (!k.make)
            continue;
        status(S("正在反编制") + k.fullName + QStringLiteral("..."));
        try {
            // Outside a live period the check above lets a missing last date through; then there
            // is nothing to take back and the kinds are passed over.
            if (m_lastDate.isValid())
                Reverse(m_db, k.shortName, m_lastDate);
        } catch (const Db::Error &e) {
            FormDM->prompter().warn(k.fullName + S("反制作记帐凭证失败！原因：") + e.message(), S("提示："));
        }
    }
    refreshLastDate();
    status(S("完成！！"));
    return true;
}

} // namespace VoucherGeneration
