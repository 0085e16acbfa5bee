/*
 * Fills report tables with bills and their settlement: a journal and a summary of money movements,
 * a partner statement with running balances, a statement of one account and a register of
 * unsettled bills. Each filling method takes the connection of FormDM, clears the table it is
 * given, runs its queries, adds a total and sets the sort order last. The column builders beside
 * them must use the same field names as the fillers write. MoneyKinds drives the journal and the
 * summary, while the Amount enum fixes the layout of the partner statement. Smaller helpers build
 * the partner list's condition, its totals and the balance text.
 */
#include "AccountReports.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "ListFilters.h"
#include "NumberFormat.h"
#include "Prompter.h"
#include "Rights.h"
#include "SettlementBills.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace AccountReports {

using ReportFrame::Column;
using ReportFrame::Grouping;
using ReportFrame::Statement;

namespace {

// Literals here hold Chinese text in UTF-8, so they are decoded explicitly instead of relying on a
// default conversion.
QString S(const char *text) { return QString::fromUtf8(text); }

Column text(const char *name, const char *label, int size, int width)
{
    return {S(name), S(label), FieldKind::Text, size, width, true, false};
}

Column amount(const char *name, const char *label, int width = 10)
{
    return {S(name), S(label), FieldKind::Bcd, 0, width, true, false};
}

// The kinds of the summary columns, in column order: the six receipts, then the six payments.
const char *const kColumnOrder[] = {"XDD", "XSD", "THD", "SKD", "SRD", "CZD", "DHD", "RKD", "XTD", "FKD", "ZCD", "FSD"};

// Linear search by code. The reference stays valid because MoneyKinds returns a static list. An
// unknown code throws, so a mistyped entry in kColumnOrder stops the report instead of dropping a
// column.
const MoneyKind &kindOf(const QString &code)
{
    for (const MoneyKind &k : MoneyKinds())
        if (k.code == code)
            return k;
    throw std::invalid_argument("account reports: unknown kind " + code.toStdString());
}

// Gives SK_XSD for a kind that increases money and FK_RKD for one that decreases it.
// SummaryColumns and Summary both take the name from here, which keeps the layout and the written
// fields in step.
QString columnOf(const MoneyKind &k) { return (k.increase ? S("SK_") : S("FK_")) + k.code; }

// Bills of the period joined to their settlement lines; the table names come from the fixed list.
Statement linesOf(const MoneyKind &k, const QString &columns)
{
    // For XSD the tables become XSD_ZB and XSD_JS. The arg call binds to the last literal alone,
    // so a per cent sign inside `columns`, as a date expression may hold, is left untouched. The
    // join drops bills without settlement lines and repeats a bill once per line, so callers must
    // sum and group.
    Statement s;
    s.select = S("select ") + columns + S(" from %1_ZB Z,%1_JS J").arg(k.code);
    s.where = S("Z.ID=J.ID");
    return s;
}

} // namespace

// One entry per bill kind: code (also the table prefix), name, whether it increases money, its
// sort number within a date, and whether the bill table is asked for a partner name. The order of
// the list is the order in which Journal runs its queries; the summary columns follow kColumnOrder
// instead.
const QList<MoneyKind> &MoneyKinds()
{
    static const QList<MoneyKind> kinds{
        {S("XDD"), S("销售订货单"), true, 0, true},      {S("XSD"), S("销售出库单"), true, 1, true},
        {S("THD"), S("采购退货单"), true, 2, true},      {S("SKD"), S("收款单"), true, 3, true},
        {S("SRD"), S("收入单"), true, 4, true},          {S("CZD"), S("充值单"), true, 5, true},
        {S("DHD"), S("采购订货单"), false, 7, true},     {S("RKD"), S("采购入库单"), false, 6, true},
        {S("XTD"), S("销售退货单"), false, 7, true},     {S("FKD"), S("付款单"), false, 8, true},
        {S("ZCD"), S("支出单"), false, 9, true},         {S("FSD"), S("待摊费用发生单"), false, 10, false},
    };
    return kinds;
}

// Apart from the first entry, which selects every kind, these texts must equal the names in
// MoneyKinds letter for letter, because Journal compares by name. A text that matches none would
// give a journal with just its total row.
QStringList JournalKindChoices()
{
    return {S("全部"),   S("采购订货单"), S("采购入库单"), S("采购退货单"), S("销售订货单"),
            S("销售出库单"), S("销售退货单"), S("充值单"),   S("收款单"),     S("付款单"),
            S("收入单"),   S("支出单"),   S("待摊费用发生单")};
}

// SORT has no label and is not shown, but it must stay in the layout because Journal writes it and
// sorts by it.
std::vector<Column> JournalColumns()
{
    return {{S("SORT"), QString(), FieldKind::Integer, 0, 0, false, false},
            {S("RQ"), S("单据日期"), FieldKind::DateTime, 10, 10, true, false},
            text("LX", "单据类型", 16, 0),
            text("ID", "单据编号", 16, 0),
            text("ZY", "摘要", 50, 16),
            amount("ZJ", "金额|增加"),
            amount("JS", "金额|减少"),
            text("DWMC", "往来单位", 50, 30),
            text("JBRMC", "经办人", 10, 0),
            text("BZ", "备注", 200, 50)};
}

// Runs one grouped query per chosen kind, so a bill with several settlement lines becomes one row
// with their sum. The sum goes to ZJ or JS depending on the kind, and both sides are added up on
// the way for the closing row.
void Journal(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &kindName, const QDate &today)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    RowSetModel &m = table.model();
    double increase = 0, decrease = 0;
    for (const MoneyKind &k : MoneyKinds()) {
        if (kindName != S("全部") && kindName != k.name)
            continue;
        // The same list serves as select and group-by columns, so the two cannot drift apart. DWMC
        // comes last so that indexes 0 to 4 mean the same for every kind; with it the sum sits at
        // index 6, without it at 5.
        const QString heads = k.partner ? S("Z.RQ,Z.ID,Z.ZY,Z.BZ,Z.JBRMC,Z.DWMC") : S("Z.RQ,Z.ID,Z.ZY,Z.BZ,Z.JBRMC");
        Statement s = linesOf(k, heads + S(",sum(J.JSJE)"));
        // The having clause rides on the group-by text. A bill whose lines cancel out, such as 100
        // and -100, is left out.
        s.groupBy = heads + S(" having sum(J.JSJE)<>0");
        const SqlCondition sql = s.build(period, filter);
        const int sumColumn = k.partner ? 6 : 5;
        db.forEach(sql.text, sql.params, [&](const Db::Row &r) {
            const int row = m.appendRow();
            m.setValue(row, S("SORT"), k.sort);
            m.setValue(row, S("LX"), k.name);
            QDateTime date = Db::toDateTime(r.value(0));
            // Sales and sales returns are listed by their day alone.
            if (k.code == S("XSD") || k.code == S("XTD"))
                date = QDateTime(date.date(), QTime());
            // Qt turns a valid date with an invalid time into midnight, so sales and sales returns
            // come before bills of the same day that carry a later time.
            m.setValue(row, S("RQ"), date);
            m.setValue(row, S("ID"), r.value(1).toString());
            m.setValue(row, S("ZY"), r.value(2).toString());
            m.setValue(row, S("BZ"), r.value(3).toString());
            m.setValue(row, S("JBRMC"), r.value(4).toString());
            if (k.partner)
                m.setValue(row, S("DWMC"), r.value(5).toString());
            // The value is put through kept before it is both written and added, so the total
            // agrees with the rows shown.
            const double v = ReportFrame::kept(r.value(sumColumn).toDouble());
            m.setValue(row, k.increase ? S("ZJ") : S("JS"), v);
            (k.increase ? increase : decrease) += v;
        });
    }
    // The total row is added even when no bill was found; a side that sums to zero leaves its cell
    // unset.
    const int total = m.appendRow();
    m.setValue(total, S("SORT"), 99);
    // Shown as the day; it sorts after every row of that day.
    m.setValue(total, S("RQ"), QDateTime(today, QTime(23, 59, 59)));
    m.setValue(total, S("LX"), S("合 计"));
    if (ReportFrame::kept(increase) != 0)
        m.setValue(total, S("ZJ"), ReportFrame::kept(increase));
    if (ReportFrame::kept(decrease) != 0)
        m.setValue(total, S("JS"), ReportFrame::kept(decrease));
    // SORT orders the kinds within one moment, and ID orders the bills of one kind that share it.
    m.setSort(S("RQ,SORT,ID"));
}

// Builds the layout that Summary fills: code and name of the group, then one column per kind with
// the two side totals and the difference.
std::vector<Column> SummaryColumns(bool byMethod)
{
    std::vector<Column> out;
    if (byMethod) {
        out = {text("BM", "结算方式|编码", 6, 0), text("MC", "结算方式|名称", 20, 10)};
    } else {
        // Outside the settlement-method view the code column is hidden but not removed, since
        // Summary merges and sorts by BM.
        Column code = text("BM", "", 10, 0);
        code.visible = false;
        out = {code, text("MC", "", 10, 0)};
    }
    for (const char *code : kColumnOrder) {
        const MoneyKind &k = kindOf(S(code));
        const QString label = (k.increase ? S("收款|") : S("付款|")) + k.name;
        out.push_back({columnOf(k), label, FieldKind::Bcd, 0, k.code == S("FSD") ? 14 : 10, true, false});
        // CZD is the last receipt in kColumnOrder, so the receipts total lands between receipts
        // and payments. Summary tests for the same code; reordering the kinds means checking both
        // places.
        if (k.code == S("CZD"))
            out.push_back(amount("SK_HJ", "收款|合计"));
    }
    out.push_back(amount("FK_HJ", "付款|合计"));
    out.push_back(amount("SFKJE", "余额"));
    return out;
}

// Each entry pairs a key expression with a name expression for the summary. They use the alias Z
// because linesOf gives that name to the bill table. The last two people are identified by name
// alone, so the same column serves as key and name.
std::vector<Grouping> SummaryGroupings(const Db::Dialect &dialect)
{
    return {Grouping::columns(S("部门"), S("Z.BMBM"), S("Z.BMMC")),
            Grouping::day(dialect, S("日期"), S("Z.RQ")),
            Grouping::month(dialect, S("年月"), S("Z.RQ")),
            Grouping::columns(S("经办人"), S("Z.JBRBM"), S("Z.JBRMC")),
            Grouping::columns(S("制单人"), S("Z.ZDR"), S("Z.ZDR")),
            Grouping::columns(S("审核人"), S("Z.SHR"), S("Z.SHR"))};
}

// Both expressions go into the SQL as they stand and also form the group-by, so they must be valid
// over Z and J for all twelve kinds. One query per kind fills one column, and rows of different
// kinds meet through the key BM.
void Summary(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &keyExpression, const QString &nameExpression)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    // The key has to be set before the first merge, which uses it to find the row of a group.
    table.setKey(S("BM"));
    const QString keys = keyExpression + QLatin1Char(',') + nameExpression;
    QStringList summed;
    for (const char *code : kColumnOrder) {
        const MoneyKind &k = kindOf(S(code));
        Statement s = linesOf(k, keys + S(",sum(J.JSJE)"));
        s.groupBy = keys;
        const SqlCondition sql = s.build(period, filter);
        // The three result columns map by position: key to BM, name to MC, and the sum to the
        // column of this kind.
        table.merge(db.select(sql.text, sql.params), {S("BM"), S("MC")}, {columnOf(k)}, ReportFrame::Merge::Write);
        summed << columnOf(k);
        if (k.code == S("CZD"))
            summed << S("SK_HJ");
    }
    summed << S("FK_HJ") << S("SFKJE");
    // The side totals are derived after all kinds are merged and before finish, so the total row
    // can sum them too. With receipts of 300 and 50 and a payment of 120, SK_HJ is 350, FK_HJ is
    // 120 and SFKJE is 230.
    table.derive([&](RowSetModel &m, int row) {
        double in = 0, out = 0;
        for (const MoneyKind &k : MoneyKinds())
            (k.increase ? in : out) += table.number(row, columnOf(k));
        m.setValue(row, S("SK_HJ"), ReportFrame::kept(in));
        m.setValue(row, S("FK_HJ"), ReportFrame::kept(out));
        m.setValue(row, S("SFKJE"), ReportFrame::kept(in - out));
    });
    table.finish(summed, S("MC"), S("合  计"));
    table.model().setSort(S("BM"));
}

// ---- 应收应付账款分析表 ------------------------------------------------------------------------

namespace {

// The order is receivable, payable, advance received, advance paid. The enum below, the column
// titles and the opening-bill kinds use the same order, and loops reach them by index, so a change
// must be made in all of them.
const char *const kAccounts[] = {"YS", "YF", "US", "UF"};
// Account number a owns three neighbouring slots: increase at a*3, decrease at a*3+1 and balance
// at a*3+2. AmountCount must stay last, since it sizes the arrays.
enum Amount { YS_ZJ, YS_JS, YS_YE, YF_ZJ, YF_JS, YF_YE, US_ZJ, US_JS, US_YE, UF_ZJ, UF_JS, UF_YE, AmountCount };

// One line of the partner statement, held in memory because the balances can be worked out only
// after the bills of all kinds are sorted together. `open` is displayed but never enters a
// balance.
struct StatementRow {
    int sort = 0;
    QDateTime date;
    QString kind, id, summary;
    double amount[AmountCount] = {};
    double open = 0;
};

// Turns a slot into its field name: slot 7 gives account 7/3 = 2 and part 7%3 = 1, so US_JS.
QString amountField(int i)
{
    static const char *const parts[] = {"_ZJ", "_JS", "_YE"};
    return S(kAccounts[i / 3]) + S(parts[i % 3]);
}

bool nonZero(double v) { return std::abs(ReportFrame::kept(v)) >= 0.00005; }

// The balance of every account the row moves, from the sums `sum` of increases and decreases.
void balances(StatementRow &row, const double *sum, bool onlyMoved)
{
    for (int a = 0; a < 4; ++a) {
        // For a bill, accounts it does not move keep an empty balance. The opening and closing
        // rows pass false and get all four.
        if (onlyMoved && !nonZero(row.amount[a * 3]) && !nonZero(row.amount[a * 3 + 1]))
            continue;
        // Callers may pass the row's own amounts as `sum`: the loop reads increase and decrease
        // slots and writes balance slots, so nothing is overwritten before it is read.
        row.amount[a * 3 + 2] = ReportFrame::kept(sum[a * 3] - sum[a * 3 + 1]);
    }
}

// Appends one row and leaves cells without content unset, so zero amounts appear blank and not as
// 0.
void write(RowSetModel &m, const StatementRow &r)
{
    const int row = m.appendRow();
    m.setValue(row, S("SORT"), r.sort);
    // The opening row has no date, so its RQ cell stays unset.
    if (r.date.isValid())
        m.setValue(row, S("RQ"), r.date);
    m.setValue(row, S("LX"), r.kind);
    if (!r.id.isEmpty())
        m.setValue(row, S("ID"), r.id);
    if (!r.summary.isEmpty())
        m.setValue(row, S("ZY"), r.summary);
    for (int i = 0; i < AmountCount; ++i)
        if (nonZero(r.amount[i]))
            m.setValue(row, amountField(i), ReportFrame::kept(r.amount[i]));
    if (nonZero(r.open))
        m.setValue(row, S("BDWJS"), ReportFrame::kept(r.open));
}

} // namespace

// The twelve amount columns are generated in enum order with the names from amountField, the same
// function `write` uses.
std::vector<Column> StatementColumns()
{
    std::vector<Column> out{{S("SORT"), QString(), FieldKind::Integer, 0, 0, false, false},
                            {S("RQ"), S("单据日期"), FieldKind::DateTime, 10, 10, true, false},
                            text("LX", "单据类型", 16, 0),
                            text("ID", "单据编号", 16, 0),
                            text("ZY", "摘要", 50, 16)};
    static const char *const titles[] = {"应收账款", "应付账款", "预收账款", "预付账款"};
    static const char *const parts[] = {"|增加", "|减少", "|累计余额"};
    for (int i = 0; i < AmountCount; ++i)
        out.push_back({amountField(i), S(titles[i / 3]) + S(parts[i % 3]), FieldKind::Bcd, 0, 10, true, false});
    out.push_back(amount("BDWJS", "本单未结算"));
    return out;
}

// Collects the bills from the start of reading up to run.to, sorts them, and splits them at
// run.from: earlier ones feed the opening balance, the rest are listed with running balances.
// Returns the net closing balance, or no value when the range is refused, in which case the table
// has already been emptied.
std::optional<double> PartnerStatement(ReportFrame::ResultTable &table, const StatementRun &run)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    RowSetModel &m = table.model();
    const QDate yearStart(run.to.year(), 1, 1);
    // Tests whether the year of run.to has opening-balance bills, from 1 January up to but not
    // including the next. One row is enough to answer, hence the limit.
    const bool opening =
        db.first(db.dialect().limit(S("select ID from QCWLD_ZB where RQ>=? and RQ<? and SH='T'"), 1),
                 {QDateTime(yearStart, QTime()), QDateTime(yearStart.addYears(1), QTime())})
            .count() > 0;
    // With opening bills, reading starts on 1 January of the last year. A range from November to
    // February would silently lose November and December, so it is refused.
    if (opening && run.from.year() != run.to.year()) {
        FormDM->prompter().warn(S("日期范围不能跨年度！"), S("提示："));
        return std::nullopt;
    }
    // Reading begins before run.from on purpose. For March 2024 with opening bills, January and
    // February are read as well and end up in the opening row; without opening bills, reading goes
    // back to 1899 to catch the whole history.
    const ReportFrame::Period read = ReportFrame::Period::of(opening ? yearStart : QDate(1899, 1, 1), run.to);
    std::vector<StatementRow> rows;
    // Runs one bill query and turns its rows into StatementRows. The conditions are appended with
    // "and", so `sql` must already contain a where clause, even if just 1=1, and must select ID,
    // RQ and ZY. Parameters are added in the order of their question marks.
    auto source = [&](const QString &sql, bool needsPartner, const std::function<void(const Db::Row &, StatementRow &)> &fill) {
        QString text = sql + S(" and RQ between ? and ? and SH='T'");
        Db::Params params{read.from, read.to};
        if (!run.partner.isEmpty()) {
            text += S(" and DWBM=?");
            params << run.partner;
        } else if (needsPartner) {
            // These kinds can be booked without a partner; when no partner is chosen, such bills
            // are kept out of the partner balances.
            text += S(" and DWBM is not null and DWBM<>''");
        }
        db.forEach(text, params, [&](const Db::Row &r) {
            StatementRow row;
            row.date = Db::toDateTime(r.value(S("RQ")));
            row.id = r.text(S("ID"));
            row.summary = r.text(S("ZY"));
            // `fill` runs after the common fields are set so that it can replace them, as the
            // sales kinds do with the date.
            fill(r, row);
            rows.push_back(row);
        });
    };
    // A null column reads as 0 here, so bills may leave amounts empty.
    auto num = [](const Db::Row &r, const char *column) { return r.value(S(column)).toDouble(); };

    // Opening-balance bills: one row per bill, date and line kind.
    {
        QString text = S("select Z.ID,Z.RQ,M.KXLX,sum(M.YJS),sum(M.WJS) from QCWLD_ZB Z,QCWLD_MX M where Z.ID=M.ID"
                         " and Z.SH='T' and Z.RQ between ? and ?");
        Db::Params params{read.from, read.to};
        if (!run.partner.isEmpty()) {
            // In opening bills the partner stands on the lines, not on the head, so this query
            // filters by M.DWBM and cannot go through `source`.
            text += S(" and M.DWBM=?");
            params << run.partner;
        }
        text += S(" group by Z.ID,Z.RQ,M.KXLX");
        db.forEach(text, params, [&](const Db::Row &r) {
            StatementRow row;
            row.sort = 1;
            row.kind = S("期初往来单");
            row.id = r.value(0).toString();
            row.date = Db::toDateTime(r.value(1));
            const QString kind = r.value(2).toString();
            static const char *const kinds[] = {"应收账款", "应付账款", "预收账款", "预付账款"};
            // An opening amount is entered as an increase of its account: the third kind text has
            // index 2 and fills slot 6, US_ZJ. A text that matches none leaves the amounts at 0.
            for (int a = 0; a < 4; ++a)
                if (kind == S(kinds[a]))
                    row.amount[a * 3] = r.value(3).toDouble();
            row.open = r.value(4).toDouble();
            rows.push_back(row);
        });
    }
    const QString cols = S("select ID,RQ,ZY,");
    // A purchase receipt raises the payable by YJS and lowers it by XJS: with 1000 and 300 the
    // payable grows by 700.
    source(cols + S("YJS,XJS,WJS from RKD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 2, row.kind = S("采购入库单");
        row.amount[YF_ZJ] = num(r, "YJS"), row.amount[YF_JS] = num(r, "XJS"), row.open = num(r, "WJS");
    });
    // A purchase return is carried as a receivable of its own instead of a reduction of the
    // payable.
    source(cols + S("YJS,XJS,WJS from THD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 3, row.kind = S("采购退货单");
        row.amount[YS_ZJ] = num(r, "YJS"), row.amount[YS_JS] = num(r, "XJS"), row.open = num(r, "WJS");
    });
    // Stored value used in a sale lowers the advance received, not the receivable; refunded by a
    // return it raises it.
    source(cols + S("YJS,XJS,WJS,CZJE from XSD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        // The date is cut to midnight, which equals the start of the period on its first day, so a
        // sale of that day still counts as inside the period.
        row.sort = 4, row.kind = S("销售出库单"), row.date = QDateTime(row.date.date(), QTime());
        row.amount[YS_ZJ] = num(r, "YJS"), row.amount[YS_JS] = num(r, "XJS") - num(r, "CZJE");
        row.amount[US_JS] = num(r, "CZJE"), row.open = num(r, "WJS");
    });
    source(cols + S("YJS,XJS,WJS,CZJE from XTD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 5, row.kind = S("销售退货单"), row.date = QDateTime(row.date.date(), QTime());
        row.amount[YF_ZJ] = num(r, "YJS"), row.amount[YF_JS] = num(r, "XJS") - num(r, "CZJE");
        row.amount[US_ZJ] = num(r, "CZJE"), row.open = num(r, "WJS");
    });
    source(cols + S("ZJE,WJS,BJ,YSE,YFE from SKD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 6, row.kind = S("收款单");
        // With BJ='T' the receipt is an advance and its whole ZJE raises the advance received.
        // Otherwise it settles existing amounts, and `open` stays 0.
        if (r.text(S("BJ")) == S("T")) {
            row.amount[US_ZJ] = num(r, "ZJE"), row.open = num(r, "WJS");
        } else {
            // A negative part counts as nothing: YSE 500 with YFE -20 lowers the receivable by 500
            // and leaves the advance paid alone.
            row.amount[YS_JS] = std::max(0.0, num(r, "YSE"));
            row.amount[UF_JS] = std::max(0.0, num(r, "YFE"));
        }
    });
    // Mirror image of the receipts: an advance raises the advance paid, any other payment lowers
    // the payable by YFE and the advance received by YSE.
    source(cols + S("ZJE,WJS,BJ,YSE,YFE from FKD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 7, row.kind = S("付款单");
        if (r.text(S("BJ")) == S("T")) {
            row.amount[UF_ZJ] = num(r, "ZJE"), row.open = num(r, "WJS");
        } else {
            row.amount[YF_JS] = std::max(0.0, num(r, "YFE"));
            row.amount[US_JS] = std::max(0.0, num(r, "YSE"));
        }
    });
    source(cols + S("ZJE,LX from HXD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 8, row.kind = S("核销单");
        const double v = num(r, "ZJE");
        // LX picks two accounts that are lowered by the same amount, which leaves the net balance
        // returned at the end unchanged. With LX 1 and 200, advance paid and payable both fall by
        // 200. A type outside 0 to 2 is listed without amounts.
        static const Amount pairs[][2] = {{US_JS, YS_JS}, {UF_JS, YF_JS}, {YS_JS, YF_JS}};
        const int type = r.value(S("LX")).toInt();
        if (type >= 0 && type < 3)
            row.amount[pairs[type][0]] = v, row.amount[pairs[type][1]] = v;
    });
    source(cols + S("HJ from CZD_ZB where 1=1"), false, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 9, row.kind = S("充值单"), row.amount[US_ZJ] = num(r, "HJ");
    });
    source(cols + S("ZJE,XJS,WJS from SRD_ZB where 1=1"), true, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 10, row.kind = S("收入单");
        row.amount[YS_ZJ] = num(r, "ZJE"), row.amount[YS_JS] = num(r, "XJS"), row.open = num(r, "WJS");
    });
    source(cols + S("ZJE,XJS,WJS from ZCD_ZB where 1=1"), true, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 11, row.kind = S("支出单");
        row.amount[YF_ZJ] = num(r, "ZJE"), row.amount[YF_JS] = num(r, "XJS"), row.open = num(r, "WJS");
    });
    // Orders count just for their prepayment: purchase orders raise the advance paid, sales orders
    // the advance received. Those with no positive YJS are left out by the query.
    source(cols + S("YJS,WJS from DHD_ZB where YJS>0"), true, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 13, row.kind = S("采购订货单"), row.amount[UF_ZJ] = num(r, "YJS"), row.open = num(r, "WJS");
    });
    source(cols + S("YJS,WJS from XDD_ZB where YJS>0"), true, [&](const Db::Row &r, StatementRow &row) {
        row.sort = 13, row.kind = S("销售订货单"), row.amount[US_ZJ] = num(r, "YJS"), row.open = num(r, "WJS");
    });

    // The running balances are computed in this order, so it must match the RQ, SORT, ID order set
    // on the model at the end; changing one alone would show balances out of sequence.
    std::stable_sort(rows.begin(), rows.end(), [](const StatementRow &a, const StatementRow &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.sort != b.sort)
            return a.sort < b.sort;
        return a.id < b.id;
    });
    // `before` sums what happened ahead of the period, `within` what has happened in it so far.
    double before[AmountCount] = {}, within[AmountCount] = {};
    const QDateTime from(run.from, QTime());
    std::vector<StatementRow> shown;
    for (StatementRow &r : rows) {
        if (r.date < from) {
            for (int i = 0; i < AmountCount; ++i)
                before[i] += r.amount[i];
            continue;
        }
        // Opening sums plus the movements up to and including this row. If the receivable stood at
        // 500 up and 200 down, a row adding 100 shows a balance of 400, and a next one taking 50
        // shows 350.
        double sum[AmountCount];
        for (int i = 0; i < AmountCount; ++i) {
            within[i] += r.amount[i];
            sum[i] = before[i] + within[i];
        }
        // Must come after the sums are updated: until now the balance slots of the row are 0, so
        // they add nothing to `within`.
        balances(r, sum, true);
        shown.push_back(r);
    }
    StatementRow first;
    first.kind = S("期初发生额及余额");
    StatementRow period, total;
    // 88 places the period row after the bills and before the closing row with 99. It shows
    // movements without balances.
    period.sort = 88, period.kind = S("本期发生额");
    total.sort = 99, total.kind = S("累计发生额及余额");
    // Shown as the day; they sort after every row of that day.
    period.date = total.date = QDateTime(run.today, QTime(23, 59, 59));
    // Copies increase and decrease slots only; the balances of the opening and closing rows are
    // worked out from them just below.
    for (int a = 0; a < 4; ++a)
        for (int i : {a * 3, a * 3 + 1}) {
            first.amount[i] = before[i];
            period.amount[i] = within[i];
            total.amount[i] = before[i] + within[i];
        }
    balances(first, first.amount, false);
    balances(total, total.amount, false);
    write(m, first);
    for (const StatementRow &r : shown)
        write(m, r);
    write(m, period);
    write(m, total);
    m.setSort(S("RQ,SORT,ID"));
    if (m.rowCount() > 0)
        m.setCurrentRow(0);
    // Receivable and advance paid count for us, payable and advance received against us: 500 - 200
    // - 100 + 50 gives 250 owed by the partner on balance.
    return ReportFrame::kept(total.amount[YS_YE] - total.amount[YF_YE] - total.amount[US_YE] + total.amount[UF_YE]);
}

// ---- 应收应付账款明细表 and the account statements ------------------------------------------------

SqlCondition PartnerListCondition(int partnerKind, int debt, const QString &department, const QString &filterCaption,
                                  const QString &filterText, bool seeAllMembers)
{
    // Gathers the conditions as pieces beginning with "and". A partner kind outside 1 to 4 or a
    // debt choice outside 1 to 3 adds nothing.
    ReportFrame::Filter f;
    if (partnerKind >= 1 && partnerKind <= 4)
        f.text(S(" and DWLX=%1").arg(partnerKind));
    static const char *const debts[] = {"", " and WLYE<0", " and WLYE>0", " and (WLYE=0 or WLYE is null)"};
    if (debt >= 1 && debt <= 3)
        f.text(S(debts[debt]));
    // An empty department and "%" both mean that none was chosen.
    const bool chosen = !department.isEmpty() && department != S("%");
    // Suppliers are never limited to the operator's departments; members only without SEE_ALL_HY.
    if (partnerKind >= 1 && (chosen || (partnerKind >= 2 && !seeAllMembers)))
        f.department(S("LLBM"), department);
    f.condition(BLL_1::PartnerFilterClause(filterCaption, filterText, QString(), 0));
    SqlCondition c = f.sql();
    c.text = c.text.trimmed();
    // The first "and" is cut so that the text can follow "where" directly: "and DWLX=2 and WLYE<0"
    // becomes "DWLX=2 and WLYE<0". Without any condition the text is empty, which PartnerTotals
    // checks for.
    if (c.text.startsWith(S("and ")))
        c.text = c.text.mid(4);
    return c;
}

// Returns five numbers in the order of the select list, whatever the query finds. A sum over no
// partners is null and reads as 0, and a missing column is filled with 0.0, so callers can index
// the list freely.
QList<double> PartnerTotals(const SqlCondition &condition)
{
    QString sql = S("select sum(YUSYE),sum(YUFYE),sum(YINSYE),sum(YINFYE),sum(WLYE) from BM_WLDW");
    if (!condition.text.isEmpty())
        sql += S(" where ") + condition.text;
    const Db::Row r = FormDM->MainConnection.first(sql, condition.params);
    QList<double> out;
    for (int i = 0; i < 5; ++i)
        out << (i < r.count() ? ReportFrame::kept(r.value(i).toDouble()) : 0.0);
    return out;
}

// The sign depends on the debt choice of the list. A balance of -80 shows as 80 in brackets for
// choice 0 and as plain 80 for choice 1, whose list holds negative balances only. For the choice
// of settled partners, or any other value, the text is empty.
QString NetBalanceText(int debt, double balance)
{
    switch (debt) {
    case 0:
        return balance >= 0 ? DMForm::FormatNumber(12, 2, false, balance)
                            : S("(") + DMForm::FormatNumber(12, 2, false, -balance) + S(")");
    case 1:
        return DMForm::FormatNumber(12, 2, false, -balance);
    case 2:
        return DMForm::FormatNumber(12, 2, false, balance);
    default:
        return {};
    }
}

// The enum value is the index, so the captions must follow the order of Account.
QString AccountCaption(Account account)
{
    static const char *const captions[] = {"应收账款分析", "应付账款分析", "预收账款分析", "预付账款分析"};
    return S(captions[int(account)]);
}

std::vector<Column> AccountColumns(Account account)
{
    std::vector<Column> out{{S("SORT"), QString(), FieldKind::Integer, 0, 0, false, false},
                            {S("RQ"), S("单据日期"), FieldKind::DateTime, 10, 10, true, false},
                            text("LX", "单据类型", 16, 0),
                            text("ID", "单据编号", 16, 0),
                            amount("YJS", "应结算"),
                            amount("EJS", "已结算"),
                            amount("WJS", "未结算")};
    // Top-ups, consumption and the resulting balance exist for the advance received alone;
    // AccountStatement writes these fields under the same condition.
    if (account == Account::AdvanceReceived)
        for (const Column &c : {amount("CZE", "充值"), amount("XFE", "消费"), amount("JYE", "余额")})
            out.push_back(c);
    out.push_back(text("JBRMC", "经办人", 10, 0));
    out.push_back(text("BZ", "备注", 50, 0));
    return out;
}

// Lists what is still unsettled on one account of one partner since the settlement start date:
// opening lines first, then the bill kinds that feed this account. Advances received also take in
// stored-value top-ups and spending, which have no unsettled amount of their own here.
void AccountStatement(ReportFrame::ResultTable &table, Account account, const QString &partner, const QDate &workDate)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    RowSetModel &m = table.model();
    const QDateTime start(Settlement::StartDate(db, workDate), QTime());
    static const char *const openingKinds[] = {"应收账款", "应付账款", "预收账款", "预付账款"};
    // Writes the cells common to all queries and returns the row number for the amounts. Each
    // query must therefore select ID, RQ, JBRMC and BZ under these names.
    auto rowFrom = [&](const Db::Row &r, int sort, const QString &kind) {
        const int row = m.appendRow();
        m.setValue(row, S("SORT"), sort);
        m.setValue(row, S("LX"), kind);
        m.setValue(row, S("ID"), r.text(S("ID")));
        m.setValue(row, S("RQ"), Db::toDateTime(r.value(S("RQ"))));
        m.setValue(row, S("JBRMC"), r.text(S("JBRMC")));
        m.setValue(row, S("BZ"), r.text(S("BZ")));
        return row;
    };
    // A null amount leaves the cell unset, which keeps it apart from a real 0.
    auto money = [&](int row, const char *field, const QVariant &v) {
        if (!v.isNull())
            m.setValue(row, S(field), ReportFrame::kept(v.toDouble()));
    };
    db.forEach(S("select Z.ID,Z.RQ,M.YJS,M.EJS,M.WJS,M.JBRMC,M.BZ from QCWLD_ZB Z,QCWLD_MX M where Z.ID=M.ID"
                 " and Z.RQ>=? and M.WJS<>0 and M.KXLX=? and M.DWBM=? and Z.SH='T'"),
               {start, S(openingKinds[int(account)]), partner}, [&](const Db::Row &r) {
                   const int row = rowFrom(r, 0, S("期初往来余额单"));
                   money(row, "YJS", r.value(S("YJS")));
                   money(row, "EJS", r.value(S("EJS")));
                   money(row, "WJS", r.value(S("WJS")));
               });
    // Describes one bill query; `amount` names the column that holds the amount to settle, since
    // it differs between kinds (YJS or ZJE).
    struct Source {
        const char *table, *condition;
        int sort;
        const char *kind, *amount;
    };
    std::vector<Source> sources;
    switch (account) {
    case Account::Receivable:
        sources = {{"XSD_ZB", "WJS<>0", 1, "销售出库单", "YJS"}, {"THD_ZB", "WJS<>0", 2, "采购退货单", "YJS"},
                   {"SRD_ZB", "WJS<>0", 3, "收入单", "ZJE"}};
        break;
    case Account::Payable:
        sources = {{"RKD_ZB", "WJS<>0", 1, "采购入库单", "YJS"}, {"XTD_ZB", "WJS<>0", 2, "销售退货单", "YJS"},
                   {"ZCD_ZB", "WJS<>0", 3, "支出单", "ZJE"}};
        break;
    case Account::AdvanceReceived:
        sources = {{"SKD_ZB", "BJ='T' and WJS<>0", 1, "收款单", "ZJE"}};
        break;
    case Account::AdvancePaid:
        sources = {{"FKD_ZB", "BJ='T' and WJS<>0", 1, "付款单", "ZJE"}, {"DHD_ZB", "WJS<>0", 5, "采购订货单", "YJS"}};
        break;
    }
    // The amount column is renamed to AMOUNT so that one reader serves all tables. The condition
    // follows a fixed "and", so it must not be empty.
    auto bills = [&](const Source &src) {
        db.forEach(S("select ID,RQ,%1 as AMOUNT,EJS,WJS,JBRMC,BZ from %2 where DWBM=? and RQ>=? and SH='T' and %3")
                       .arg(S(src.amount), S(src.table), S(src.condition)),
                   {partner, start}, [&](const Db::Row &r) {
                       const int row = rowFrom(r, src.sort, S(src.kind));
                       money(row, "YJS", r.value(S("AMOUNT")));
                       money(row, "EJS", r.value(S("EJS")));
                       money(row, "WJS", r.value(S("WJS")));
                   });
    };
    for (const Source &src : sources)
        bills(src);
    if (account == Account::AdvanceReceived) {
        db.forEach(S("select ID,RQ,HJ,JBRMC,BZ from CZD_ZB where DWBM=? and RQ>=? and SH='T'"), {partner, start},
                   [&](const Db::Row &r) { money(rowFrom(r, 2, S("充值单")), "CZE", r.value(S("HJ"))); });
        // One row per stored-value card line, so a bill paid twice by card shows twice.
        const std::pair<const char *, int> cards[] = {{"XSD", 3}, {"XTD", 4}};
        for (const auto &[code, sort] : cards)
            db.forEach(S("select Z.ID,Z.RQ,J.JSJE,Z.JBRMC,Z.BZ from %1_ZB Z,%1_JS J where Z.ID=J.ID and J.LX=2"
                         " and Z.DWBM=? and Z.RQ>=? and Z.SH='T'")
                           .arg(S(code)),
                       {partner, start}, [&](const Db::Row &r) {
                           // A sales return gives stored value back, so its amount is negated: 50
                           // refunded shows as -50 consumed and raises the balance by 50.
                           const double v = r.value(S("JSJE")).toDouble();
                           money(rowFrom(r, sort, S(sort == 3 ? "销售出库单" : "销售退货单")), "XFE",
                                 sort == 3 ? v : -v);
                       });
        bills({"XDD_ZB", "WJS<>0", 5, "销售订货单", "YJS"});
    }
    double open = 0, topUps = 0, spent = 0;
    const bool advance = account == Account::AdvanceReceived;
    // Runs before the total row is appended, so the total never counts itself. Unset cells read as
    // 0, which lets bills, top-ups and card lines share one formula: a top-up of 200 gives a JYE
    // of 200, a card payment of 50 gives -50.
    for (int row = 0; row < m.rowCount(); ++row) {
        const double w = m.value(row, S("WJS")).toDouble();
        open += w;
        if (advance) {
            const double c = m.value(row, S("CZE")).toDouble(), x = m.value(row, S("XFE")).toDouble();
            topUps += c;
            spent += x;
            m.setValue(row, S("JYE"), ReportFrame::kept(w + c - x));
        }
    }
    const int total = m.appendRow();
    m.setValue(total, S("LX"), S("合  计"));
    m.setValue(total, S("WJS"), ReportFrame::kept(open));
    if (advance) {
        m.setValue(total, S("CZE"), ReportFrame::kept(topUps));
        m.setValue(total, S("XFE"), ReportFrame::kept(spent));
        // The same formula on the sums: 300 open, 200 topped up and 50 spent leave 450.
        m.setValue(total, S("JYE"), ReportFrame::kept(open + topUps - spent));
    }
    m.setSort(S("RQ,SORT,ID"));
    if (m.rowCount() > 0)
        m.setCurrentRow(0);
}

// ---- 未结清业务单据清册 ------------------------------------------------------------------------

std::vector<Column> OpenItemColumns()
{
    return {{S("SORT"), QString(), FieldKind::Integer, 0, 0, false, false},
            {S("RQ"), S("单据日期"), FieldKind::DateTime, 10, 10, true, false},
            text("LX", "单据类型", 16, 0),
            text("ID", "单据编号", 16, 0),
            text("ZY", "摘要", 50, 16),
            amount("YJS", "应结算"),
            amount("EJS", "已结算"),
            amount("WJS", "未结算"),
            text("DWMC", "往来单位", 50, 20),
            text("JBRMC", "经办人", 10, 0),
            text("BZ", "备注", 200, 50)};
}

// Lists the unsettled opening lines and bills of one account kind up to the cut-off date,
// optionally just the overdue ones, followed by the total of WJS.
void OpenItemRegister(ReportFrame::ResultTable &table, const OpenItemRun &run)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    RowSetModel &m = table.model();
    // The kind indexes openingKinds and `sources` below, so a value outside 0 to 3 is pulled to
    // the nearest end.
    const int kind = std::clamp(run.kind, 0, 3);
    // Advances have no settle-by date.
    const bool overdue = run.overdueOnly && kind < 2;
    const ReportFrame::Period range = ReportFrame::Period::of(Settlement::StartDate(db, run.cutOff), run.cutOff);
    // Midnight of the work date, compared with "less than": a bill due on the work date itself is
    // not yet overdue.
    const QDateTime dueBefore(run.workDate, QTime());
    // Applied to the opening lines and to every bill table alike, so all of them need the columns
    // DWBM and BMBM.
    ReportFrame::Filter common;
    if (!run.partner.isEmpty())
        common.equals(S("DWBM"), run.partner);
    common.department(S("BMBM"), run.department);
    auto money = [&](int row, const char *field, const QVariant &v) {
        if (!v.isNull())
            m.setValue(row, S(field), ReportFrame::kept(v.toDouble()));
    };
    auto fill = [&](const Db::Row &r, int row) {
        money(row, "YJS", r.value(S("AMOUNT")));
        money(row, "EJS", r.value(S("EJS")));
        money(row, "WJS", r.value(S("WJS")));
        m.setValue(row, S("DWMC"), r.text(S("DWMC")));
        m.setValue(row, S("JBRMC"), r.text(S("JBRMC")));
        m.setValue(row, S("BZ"), r.text(S("BZ")));
    };

    static const char *const openingKinds[] = {"应收账款", "应付账款", "预收账款", "预付账款"};
    {
        // The row shows type, number and date of the bill that the opening line stands for (DJLX,
        // DJID, DJRQ), while the period is tested on the opening bill itself. That test is a
        // subquery so that the column names of the shared filter stay unambiguous.
        SqlCondition sql{S("select DJLX,DJID,DJRQ,ZY,BZ,YJS as AMOUNT,EJS,WJS,DWMC,JBRMC from QCWLD_MX"
                           " where KXLX=? and WJS<>0"),
                         {S(openingKinds[kind])}};
        sql += common.sql();
        if (overdue) {
            // Text and parameters must grow together from here on: kind, shared filter, due date,
            // then the period, matching the order of the question marks.
            sql.text += S(" and JSQZ<?");
            sql.params << dueBefore;
        }
        sql.text += S(" and ID in (select ID from QCWLD_ZB where SH='T' and RQ between ? and ?)");
        sql.params << range.from << range.to;
        db.forEach(sql.text, sql.params, [&](const Db::Row &r) {
            const int row = m.appendRow();
            m.setValue(row, S("SORT"), 0);
            m.setValue(row, S("LX"), r.text(S("DJLX")));
            m.setValue(row, S("ID"), r.text(S("DJID")));
            m.setValue(row, S("RQ"), Db::toDateTime(r.value(S("DJRQ"))));
            const QString zy = r.text(S("ZY"));
            m.setValue(row, S("ZY"), zy.isEmpty() ? S("期初往来余额") : S("期初往来余额-") + zy);
            fill(r, row);
        });
    }
    struct Source {
        const char *table, *due, *condition;
        int sort;
        const char *kind, *amount;
    };
    // `due`: the settle-by column, or empty when the kind has none (left out of the overdue view).
    static const std::vector<Source> sources[] = {
        {{"XSD_ZB", "SKQZ", "", 1, "销售出库单", "YJS"}, {"THD_ZB", "SKQZ", "", 2, "采购退货单", "YJS"},
         {"SRD_ZB", "", "", 3, "收入单", "ZJE"}},
        {{"RKD_ZB", "FKQZ", "", 1, "采购入库单", "YJS"}, {"XTD_ZB", "FKQZ", "", 2, "销售退货单", "YJS"},
         {"ZCD_ZB", "", "", 3, "支出单", "ZJE"}},
        {{"XDD_ZB", "", "", 1, "销售订货单", "YJS"}, {"SKD_ZB", "", " and BJ='T'", 1, "收款单", "ZJE"}},
        {{"DHD_ZB", "", "", 1, "采购订货单", "YJS"}, {"FKD_ZB", "", " and BJ='T'", 1, "付款单", "ZJE"}},
    };
    for (const Source &src : sources[kind]) {
        // Without a settle-by column a kind cannot be overdue; querying it would leave the
        // comparison below without a column name.
        if (overdue && !*src.due)
            continue;
        // Here the extra condition is either empty or brings its own "and", unlike the one in
        // AccountStatement.
        SqlCondition sql{S("select ID,RQ,ZY,BZ,%1 as AMOUNT,EJS,WJS,DWMC,JBRMC from %2 where SH='T' and WJS<>0"
                           " and RQ between ? and ?%3")
                             .arg(S(src.amount), S(src.table), S(src.condition)),
                         {range.from, range.to}};
        sql += common.sql();
        if (overdue) {
            sql.text += S(" and %1<?").arg(S(src.due));
            sql.params << dueBefore;
        }
        db.forEach(sql.text, sql.params, [&](const Db::Row &r) {
            const int row = m.appendRow();
            m.setValue(row, S("SORT"), src.sort);
            m.setValue(row, S("LX"), S(src.kind));
            m.setValue(row, S("ID"), r.text(S("ID")));
            m.setValue(row, S("RQ"), Db::toDateTime(r.value(S("RQ"))));
            m.setValue(row, S("ZY"), r.text(S("ZY")));
            fill(r, row);
        });
    }
    // Summed before the total row exists, so that row is not counted in its own sum.
    double open = 0;
    for (int row = 0; row < m.rowCount(); ++row)
        open += m.value(row, S("WJS")).toDouble();
    const int total = m.appendRow();
    m.setValue(total, S("LX"), S("合  计"));
    m.setValue(total, S("WJS"), ReportFrame::kept(open));
    m.setSort(S("RQ,SORT,ID"));
    if (m.rowCount() > 0)
        m.setCurrentRow(0);
}

// Hands the report templates embedded in the program's resources to PrintFormats as starter
// templates. The file name must equal the report key; a file that cannot be opened is skipped
// without a message, and that report gets no starter from here.
void RegisterTemplates()
{
    for (const char *key : {"JS107", "JS101", "JS102", "JS106", "JS103"}) {
        QFile file(S(":/settlement/templates/%1.xml").arg(S(key)));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, S(key), file.readAll());
    }
}

} // namespace AccountReports
