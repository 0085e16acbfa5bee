/*
 * Fills the profit statement and the balance sheet in the vectors of rows that the caller loaded.
 * The two load functions read the definitions through the connection they are given, while the two
 * compute functions query FormDM->MainConnection. Both computations join year-start figures from
 * DMForm::LoadAccountTree with sums over voucher lines. Row order carries meaning: a profit result
 * line shows the running total of the lines before it, and a sheet formula reads slots that
 * earlier lines filled, so the vectors must keep the order of loading.
 */
#include "Statements.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Database.h"
#include "RowSetModel.h"

#include <QHash>

namespace Statements {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// The two bounds go into "between", which includes both ends: 2024-03-31 as the end becomes
// "2024-03-31 23:59:59", so a voucher with a time of day on the last day still counts.
QString dayStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }

std::optional<int> optionalInt(const Db::Row &r, const QString &column)
{
    if (r.isNull(column) || r.text(column).trimmed().isEmpty())
        return std::nullopt;
    return r.integer(column);
}

// The year-start figures of the chart's accounts as LoadAccountTree merges them in.
struct Opening {
    int level = 0;
    QString fx;
    Decimal nc, ljJf, ljDf;
};
QHash<QString, Opening> openings(const QString &sql, int year)
{
    RowSetModel accounts;
    DMForm::LoadAccountTree(accounts, sql, {}, QString(), QString::number(year));
    QHash<QString, Opening> out;
    for (int i = 0; i < accounts.rowCount(); ++i) {
        const QString code = accounts.value(i, QStringLiteral("BM")).toString();
        // A code that turns up again keeps the figures of its first row.
        if (out.contains(code))
            continue;
        Opening o;
        o.level = accounts.value(i, QStringLiteral("CC")).toInt();
        o.fx = accounts.value(i, QStringLiteral("FX")).toString();
        o.nc = Decimal::fromVariant(accounts.value(i, QStringLiteral("NC")));
        o.ljJf = Decimal::fromVariant(accounts.value(i, QStringLiteral("LJ_JF")));
        o.ljDf = Decimal::fromVariant(accounts.value(i, QStringLiteral("LJ_DF")));
        out.insert(code, o);
    }
    return out;
}

// The side of an account: 1 (assets, costs), 2 (liabilities, owners' equity), 0 none.
int sideOf(const QString &code)
{
    // The first character decides: "1001" gives 1, "2171" gives 2, "5101" gives 0. An empty code
    // yields a null character, which matches nothing and also gives 0.
    const QChar c = code.isEmpty() ? QChar() : code.front();
    return c == QLatin1Char('1') || c == QLatin1Char('4') ? 1 : c == QLatin1Char('2') || c == QLatin1Char('3') ? 2 : 0;
}

SheetLine &lineOf(SheetRow &row, int side) { return side == 1 ? row.left : row.right; }

// The first row (by ID) whose list of `side` holds `code`.
SheetRow *firstHolding(std::vector<SheetRow> &rows, int side, const QString &code)
{
    for (SheetRow &r : rows)
        if (ListHas(lineOf(r, side).accounts, code))
            return &r;
    return nullptr;
}

// One slot of a side's value table in ComputeSheet, the place from which formulas take their
// figures.
struct Values {
    Decimal nc, jf, df, ye;
};

} // namespace

// ---- profit statement -------------------------------------------------------------------------

std::vector<ProfitLine> LoadProfitDefinition(Db::Connection &db)
{
    std::vector<ProfitLine> lines;
    for (const Db::Row &r : db.select(QStringLiteral("select * from GG_LRB order by ID"))) {
        ProfitLine l;
        l.id = r.integer(QStringLiteral("ID"));
        l.caption = r.text(QStringLiteral("XM"));
        l.hc = optionalInt(r, QStringLiteral("HC"));
        l.account = r.text(QStringLiteral("KMBM")).trimmed();
        l.op = r.text(QStringLiteral("YSF")).trimmed();
        lines.push_back(l);
    }
    return lines;
}

void ComputeProfit(std::vector<ProfitLine> &lines, const QDate &from, const QDate &to, const std::function<void(int line)> &progress)
{
    Db::Connection &db = FormDM->MainConnection;
    const QHash<QString, Opening> accounts = openings(QStringLiteral("select * from BM_KM order by BM"), from.year());
    // The year of `from` fixes both the opening figures and the start of the cumulative range. For
    // 2024-03-01 to 2024-03-31 the period covers March and the year covers 1 January to 31 March.
    const QString yearStart = dayStart(QDate(from.year(), 1, 1));
    // These totals are not reset by a "=" line, so later results build on earlier ones: +1000,
    // -600, "=" shows 400, then -100, "=" shows 300.
    Decimal rangeTotal, yearTotal;
    int number = 0;
    for (ProfitLine &l : lines) {
        if (progress)
            progress(++number);
        // Cleared first so that a line with neither account nor "=" shows zero, even when the same
        // rows are computed again.
        l.bq = l.lj = Decimal();
        if (l.account.isEmpty()) {
            if (l.op == QLatin1String("=")) {
                l.bq = rangeTotal;
                l.lj = yearTotal;
            }
            continue;
        }
        const auto found = accounts.constFind(l.account);
        const int level = found == accounts.cend() ? 0 : found->level;
        // The account's level picks the voucher column to compare, so that an upper account also
        // gathers the vouchers of its sub-accounts. A code missing from the chart is taken as
        // level 0 and has zero opening figures.
        const QString column = level == 0   ? QStringLiteral("KM1BM")
                               : level == 1 ? QStringLiteral("KM2BM")
                               : level == 2 ? QStringLiteral("KM3BM")
                                            : QStringLiteral("KMBM");
        // Closing vouchers (DJLX 'JZ') empty the profit-and-loss accounts; counted here, they
        // would cancel the very amounts the statement has to show.
        const QString sql = QStringLiteral("select sum(JFJE) as JFJE,sum(DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M where Z.ID=M.ID\n"
                                           "and M.")
                            + column + QStringLiteral("=? and Z.DJLX<>'JZ' and Z.SH='T'\nand Z.RQ between ? and ?");
        const Db::Row range = db.first(sql, {l.account, dayStart(from), dayEnd(to)});
        const Db::Row year = db.first(sql, {l.account, yearStart, dayEnd(to)});
        const Decimal debit = Decimal::fromVariant(range.value(QStringLiteral("JFJE")));
        const Decimal credit = Decimal::fromVariant(range.value(QStringLiteral("DFJE")));
        const Decimal yearDebit = Decimal::fromVariant(year.value(QStringLiteral("JFJE")));
        const Decimal yearCredit = Decimal::fromVariant(year.value(QStringLiteral("DFJE")));
        const Opening o = found == accounts.cend() ? Opening() : *found;
        if (l.op == QLatin1String("+")) {
            l.bq = credit - debit;
            // With nc 0, ljDf 5000, a year's credit of 3000 and debit of 200, the cumulative
            // figure is 7800.
            l.lj = o.nc + o.ljDf + yearCredit - yearDebit;
            rangeTotal += l.bq;
            yearTotal += l.lj;
        } else {
            l.bq = debit - credit;
            l.lj = o.nc + o.ljJf + yearDebit - yearCredit;
            // The line itself shows a positive expense while the totals go down: debit 800 and
            // credit 50 give 750 on the line and 750 less in the running result.
            rangeTotal -= l.bq;
            yearTotal -= l.lj;
        }
    }
}

// ---- balance sheet ----------------------------------------------------------------------------

std::vector<SheetRow> LoadSheetDefinition(Db::Connection &db)
{
    std::vector<SheetRow> rows;
    for (const Db::Row &r : db.select(QStringLiteral("select * from GG_ZCFZB order by ID"))) {
        SheetRow row;
        row.id = r.integer(QStringLiteral("ID"));
        // The side number is also the suffix of the column names: KMBM1, KMMC1, HC1 and GS1 fill
        // the left line, those with 2 the right one.
        for (int side = 1; side <= 2; ++side) {
            SheetLine &l = lineOf(row, side);
            const QString n = QString::number(side);
            l.accounts = r.text(QStringLiteral("KMBM") + n);
            l.caption = r.text(QStringLiteral("KMMC") + n);
            l.hc = optionalInt(r, QStringLiteral("HC") + n);
            l.formula = r.text(QStringLiteral("GS") + n).trimmed();
        }
        rows.push_back(row);
    }
    return rows;
}

bool ListHas(const QString &accounts, const QString &code)
{
    // A list such as "1001," has an empty last element, which an empty code would otherwise match.
    if (code.isEmpty())
        return false;
    for (const QString &element : accounts.split(QLatin1Char(',')))
        if (element.trimmed() == code)
            return true;
    return false;
}

std::optional<std::vector<Term>> ParseFormula(const QString &formula)
{
    // "H1+H2-H7" becomes "1+2-7" and yields the terms +1, +2 and -7. An empty formula yields an
    // empty list, not a failure.
    QString text = formula;
    text.remove(QLatin1Char('H'));
    text.remove(QLatin1Char(' '));
    std::vector<Term> terms;
    int i = 0;
    while (i < text.size()) {
        Term t;
        if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
            t.sign = text[i] == QLatin1Char('-') ? -1 : 1;
            ++i;
        }
        const int start = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        bool ok = false;
        // Two signs in a row, a sign at the end, a foreign character or a number too large for int
        // all fail here. Returning at once also ends a loop that would not advance past a foreign
        // character.
        t.line = text.mid(start, i - start).toInt(&ok);
        if (!ok)
            return std::nullopt;
        terms.push_back(t);
    }
    return terms;
}

QString ComputeSheet(std::vector<SheetRow> &rows, const QDate &date)
{
    Db::Connection &db = FormDM->MainConnection;
    // The passes below add to these fields, so without the reset a second computation would double
    // the amounts.
    for (SheetRow &r : rows)
        for (SheetLine *l : {&r.left, &r.right}) {
            l->fx.clear();
            l->nc = l->jf = l->df = l->ye = Decimal();
        }
    // One value table per side, a slot for every line number up to the last row's right number.
    // A line number or a reference outside it refuses the whole sheet before anything is read.
    const int tableSize = rows.empty() || !rows.back().right.hc ? 200 : std::max(*rows.back().right.hc + 1, 0);
    const auto outside = [tableSize](int line) { return line < 0 || line >= tableSize; };
    const auto where = [](int side, int hc) {
        return (side == 1 ? S("资产方") : S("负债及所有者权益方")) + S("第") + QString::number(hc) + S("行");
    };
    for (SheetRow &r : rows)
        for (int side = 1; side <= 2; ++side) {
            const SheetLine &l = lineOf(r, side);
            if (!l.hc)
                continue;
            if (outside(*l.hc))
                return where(side, *l.hc) + S("的行次超出了报表的范围（0至") + QString::number(tableSize - 1) + S("）！");
            // A formula that cannot be parsed passes this check and is reported in the calculation
            // pass below, before any slot is indexed with it.
            if (const std::optional<std::vector<Term>> terms = ParseFormula(l.formula); terms && !l.formula.isEmpty())
                for (const Term &t : *terms)
                    if (outside(t.line))
                        return where(side, *l.hc) + S("的计算公式[") + l.formula + S("]引用的行次超出了报表的范围！");
        }
    // The year's movements by level codes: the first level whose code a list of the side holds
    // takes the group, on the first row holding it.
    db.scan(QStringLiteral("select KM1BM,KM2BM,KM3BM,sum(M.JFJE) as JFJE,sum(M.DFJE) as DFJE from JZPZ_ZB Z,JZPZ_MX M\n"
                           "where Z.ID=M.ID and Z.SH='T' and Z.RQ between ? and ? group by KM1BM,KM2BM,KM3BM"),
            {dayStart(QDate(date.year(), 1, 1)), dayEnd(date)}, [&](const Db::RawRow &g) {
                const int side = g.isNull(0) ? 0 : sideOf(g.text(0));
                if (side == 0)
                    return;
                // Returning at the first match puts a group on one row only: with "1001" listed on
                // one row and its sub-account "100101" on another, the whole group goes to the row
                // of "1001".
                for (int level = 0; level < 3; ++level) {
                    if (g.isNull(level) || g.text(level).isEmpty())
                        continue;
                    if (SheetRow *row = firstHolding(rows, side, g.text(level))) {
                        SheetLine &l = lineOf(*row, side);
                        l.jf += Decimal::fromDouble(g.number(3));
                        l.df += Decimal::fromDouble(g.number(4));
                        return;
                    }
                }
            });
    // The year-start balances and the amounts before the books started, on the first row
    // holding the account; its direction becomes the line's.
    RowSetModel accounts;
    DMForm::LoadAccountTree(accounts, QStringLiteral("select * from BM_KM where FL<>'*' order by BM"), {}, QString(),
                            QString::number(date.year()));
    for (int i = 0; i < accounts.rowCount(); ++i) {
        const QString code = accounts.value(i, QStringLiteral("BM")).toString();
        const int side = sideOf(code);
        if (side == 0)
            continue;
        if (SheetRow *row = firstHolding(rows, side, code)) {
            SheetLine &l = lineOf(*row, side);
            // Assigned, not accumulated: when a line holds several accounts, the last one read
            // sets the direction.
            l.fx = accounts.value(i, QStringLiteral("FX")).toString();
            l.nc += Decimal::fromVariant(accounts.value(i, QStringLiteral("NC")));
            l.jf += Decimal::fromVariant(accounts.value(i, QStringLiteral("LJ_JF")));
            l.df += Decimal::fromVariant(accounts.value(i, QStringLiteral("LJ_DF")));
        }
    }
    std::vector<Values> tables[2] = {std::vector<Values>(size_t(tableSize)), std::vector<Values>(size_t(tableSize))};
    for (SheetRow &r : rows)
        for (int side = 1; side <= 2; ++side) {
            SheetLine &l = lineOf(r, side);
            if (!l.hc)
                continue;
            std::vector<Values> &table = tables[side - 1];
            Values &own = table[size_t(*l.hc)];
            if (!l.formula.isEmpty()) {
                const std::optional<std::vector<Term>> terms = ParseFormula(l.formula);
                if (!terms)
                    return where(side, *l.hc) + S("的计算公式[") + l.formula + S("]有误！");
                // Slots of lines not yet computed are still zero, so a formula must refer to
                // earlier lines. With ye 100 in slot 1 and 50 in slot 2, "H1+H2" gives 150.
                for (const Term &t : *terms) {
                    const Values v = table[size_t(t.line)];
                    if (t.sign > 0) {
                        own.nc += v.nc;
                        own.jf += v.jf;
                        own.df += v.df;
                        own.ye += v.ye;
                    } else {
                        own.nc -= v.nc;
                        own.jf -= v.jf;
                        own.df -= v.df;
                        own.ye -= v.ye;
                    }
                }
                // The result replaces whatever the account passes had put on a formula line; only
                // its direction stays.
                l.nc = own.nc;
                l.jf = own.jf;
                l.df = own.df;
                l.ye = own.ye;
            } else if (*l.hc > 0) {
                own.nc = l.nc;
                own.jf = l.jf;
                own.df = l.df;
                // With direction "借", an opening of 100, debit 30 and credit 10 leave 120. Any
                // other direction, an empty one included, reverses the movements and leaves 80.
                own.ye = l.fx == S("借") ? l.nc + l.jf - l.df : l.nc + l.df - l.jf;
                l.ye = own.ye;
            }
        }
    return {};
}

} // namespace Statements
