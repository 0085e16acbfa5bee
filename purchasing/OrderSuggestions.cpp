/*
 * Computes order quantities from grouped SQL sums over the stock, bill and drug tables and
 * combines them in memory by drug code. Four methods do this in different ways and share the
 * condition helpers, which return a piece of SQL and append its values to a parameter list, so the
 * text and the list have to grow in the same order. The result of a method then goes to Complete,
 * which reads the drug's own row and turns each suggestion into a map of field values. The code
 * only reads from the database and catches no exception, so a failed query ends the whole
 * calculation.
 */
#include "OrderSuggestions.h"

#include "DataModule.h"
#include "Rights.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace OrderSuggestions {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// A condition on `column` of the filter's departments, with its parameters appended.
QString departmentCondition(const Filter &f, const QString &column, Db::Params &params)
{
    // A blank department is treated like "%": both take the clause from DMForm, whose parameters
    // must follow those already in the list.
    if (f.department.trimmed().isEmpty() || f.department == QLatin1String("%")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(column, S("and"));
        for (const QVariant &v : scope.params)
            params << v;
        return scope.clause;
    }
    // The appended % is the wildcard, so "01" takes in "01" and "0102"; the escape clause in the
    // SQL goes with escapeLike.
    params << Db::escapeLike(f.department.trimmed()) + QLatin1Char('%');
    return S(" and ") + column + S(" like ? escape '\\'");
}

// A condition on the drug table under `alias` for the category and the supplier.
QString drugCondition(const Filter &f, const QString &alias, Db::Params &params)
{
    // Each condition starts with " and ", so the caller's SQL must already hold a where condition.
    // The alias is passed with its dot ("Y."), or empty when the query names no alias.
    QString sql;
    const QString category = f.category.trimmed();
    if (!category.isEmpty() && category != QLatin1String("%")) {
        sql += S(" and ") + alias + S("LB like ? escape '\\'");
        params << Db::escapeLike(category) + QLatin1Char('%');
    }
    if (f.limitSupplier) {
        sql += S(" and ") + alias + S("GHSBM=?");
        params << f.supplier;
    }
    return sql;
}

bool singleDepartment(const Filter &f) { return !f.department.trimmed().isEmpty() && f.department != QLatin1String("%"); }

QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0, 0)); }
// Used with "<=", this takes in bills that carry a time of day on the last date; the bare date
// would stop at its midnight.
QDateTime dayEnd(const QDate &d) { return QDateTime(d, QTime(23, 59, 59)); }

// Sums by drug of `sql` (columns YPBM, Q).
QHash<QString, double> sums(Db::Connection &db, const QString &sql, const Db::Params &params)
{
    // A drug without rows gets no entry, which is not the same as an entry of 0; BySales relies on
    // the difference.
    QHash<QString, double> out;
    for (const Db::Row &r : db.select(sql, params))
        out[r.text(S("YPBM"))] += r.number(S("Q"));
    return out;
}

} // namespace

Suggestions ByStockLimits(Db::Connection &db, const Filter &filter)
{
    // Filled for a chosen department only, and read for exactly that code, while the stock sum
    // below also includes departments whose codes begin with it.
    QHash<QString, std::pair<double, double>> limits; // drug -> (min, max) of the one department
    if (singleDepartment(filter))
        for (const Db::Row &r : db.select(S("select YPBM,MIN_KC,MAX_KC from YP_KCYJ where BMBM=?"), {filter.department.trimmed()}))
            limits.insert(r.text(S("YPBM")), {r.number(S("MIN_KC")), r.number(S("MAX_KC"))});
    Db::Params stockParams;
    const QString stockWhere = departmentCondition(filter, S("BMBM"), stockParams);
    const QHash<QString, double> stock =
        sums(db, S("select YPBM,sum(KCSL) as Q from KC_KCDTB where 1=1") + stockWhere + S(" group by YPBM"), stockParams);
    // The first parameter belongs to QY_FLAG=?, which stands before the drug conditions in the
    // SQL.
    Db::Params params{S("T")};
    const QString where = drugCondition(filter, QString(), params);
    Suggestions out;
    for (const Db::Row &d : db.select(S("select BM,MIN_KC,MAX_KC from BM_YP where QY_FLAG=? and MAX_KC>0") + where + S(" order by LB,BM"),
                                      params)) {
        const QString code = d.text(S("BM"));
        double minimum = d.number(S("MIN_KC")), maximum = d.number(S("MAX_KC"));
        // The two limits are replaced independently. With 10 and 50 on the drug and 0 and 80 for
        // the department, the minimum stays 10 and the maximum becomes 80.
        if (const auto it = limits.constFind(code); it != limits.constEnd()) {
            if (it->first > 0)
                minimum = it->first;
            if (it->second > 0)
                maximum = it->second;
        }
        // A drug without stock rows counts as stock 0. With limits 10 and 50, a stock of 4
        // suggests 46, while a stock of exactly 10 suggests nothing.
        const double s = stock.value(code, 0);
        if (s < minimum)
            out.push_back({code, maximum - s, {{S("KCSL"), s}, {S("MINSL"), minimum}, {S("MAXSL"), maximum}}});
    }
    return out;
}

double CoefficientOf(const QString &text)
{
    bool ok = false;
    const double k = text.trimmed().toDouble(&ok);
    return ok ? k : 0;
}

double ModelRound(double value, int decimals)
{
    // With 0 decimals 12.5 becomes 13 and -2.7 becomes -2, as trunc cuts -2.2 towards zero; with 1
    // decimal 1.26 becomes 1.3.
    const double scale = std::pow(10.0, decimals);
    return std::trunc(value * scale + 0.5) / scale;
}

Suggestions ByModel(Db::Connection &db, const Filter &filter, const QDate &from, const QDate &to, double coefficient, int decimals)
{
    struct Figures {
        double orders = 0, sales = 0, stock = 0, open = 0;
    };
    QHash<QString, Figures> rows;
    QStringList order; // drugs in the order their first figure arrived
    // The member pointer selects which of the four figures a sum fills. A drug that has only stock
    // or open orders gets an entry too; positive figures there make its result negative, so it
    // drops out at the end. QHash iterates in no fixed order, so the sequence has no meaning until
    // Complete sorts the rows.
    const auto add = [&](const QHash<QString, double> &values, double Figures::*member) {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (!rows.contains(it.key()))
                order << it.key();
            rows[it.key()].*member += it.value();
        }
    };
    // The placeholders are filled in the order QY_FLAG, category, supplier, department, SH, from,
    // to; moving a condition means moving its parameter as well.
    const auto periodSums = [&](const char *lines, const char *headers) {
        Db::Params params{S("T")};
        QString sql = S("select M.YPBM,sum(M.SL) as Q from ") + S(lines) + S(" M join ") + S(headers)
                      + S(" Z on Z.ID=M.ID join BM_YP Y on Y.BM=M.YPBM where Y.QY_FLAG=?");
        sql += drugCondition(filter, S("Y."), params);
        sql += departmentCondition(filter, S("Z.BMBM"), params);
        sql += S(" and Z.SH=? and Z.RQ>=? and Z.RQ<=? group by M.YPBM");
        params << S("T") << dayStart(from) << dayEnd(to);
        return sums(db, sql, params);
    };
    add(periodSums("XDD_MX", "XDD_ZB"), &Figures::orders);
    add(periodSums("XSD_MX", "XSD_ZB"), &Figures::sales);
    {
        Db::Params params{S("T")};
        QString sql = S("select K.YPBM,sum(K.KCSL) as Q from KC_KCDTB K join BM_YP Y on Y.BM=K.YPBM where Y.QY_FLAG=?");
        sql += drugCondition(filter, S("Y."), params);
        sql += departmentCondition(filter, S("K.BMBM"), params);
        add(sums(db, sql + S(" group by K.YPBM"), params), &Figures::stock);
    }
    {
        // The open quantities of audited, unterminated orders of any date.
        Db::Params params{S("T")};
        // The coalesce lets an order whose ZZ is null count as not terminated.
        QString sql = S("select M.YPBM,sum(M.WDSL) as Q from DHD_MX M join DHD_ZB Z on Z.ID=M.ID join BM_YP Y on Y.BM=M.YPBM "
                        "where Y.QY_FLAG=?");
        sql += drugCondition(filter, S("Y."), params);
        sql += departmentCondition(filter, S("Z.BMBM"), params);
        sql += S(" and Z.SH=? and coalesce(Z.ZZ,'F')=? group by M.YPBM");
        params << S("T") << S("F");
        add(sums(db, sql, params), &Figures::open);
    }
    Suggestions out;
    for (const QString &drug : order) {
        const Figures &f = rows[drug];
        // Only the demand is rounded, before stock and open orders are taken off. Orders 30, sales
        // 20 and coefficient 1.5 give 75; less stock 40 and open 10, the suggestion is 25.
        const double quantity = ModelRound((f.orders + f.sales) * coefficient, decimals) - f.stock - f.open;
        if (quantity > 0)
            out.push_back({drug, quantity,
                           {{S("XSDHSL"), f.orders}, {S("XSCKSL"), f.sales}, {S("SJKCSL"), f.stock}, {S("CGDHSL"), f.open}}});
    }
    return out;
}

Suggestions BySales(Db::Connection &db, const Filter &filter, const QString &daysText, const QString &thresholdText)
{
    bool ok = false;
    int days = daysText.trimmed().toInt(&ok);
    if (!ok)
        days = 30;
    // A blank threshold does not parse either, which switches the stock check off; a typed 0
    // leaves it on.
    const double threshold = thresholdText.trimmed().toDouble(&ok);
    const bool limited = ok;

    const QDate today = QDate::currentDate();
    Db::Params params;
    QString sql = S("select M.YPBM,sum(M.SL) as Q from XSD_MX M join XSD_ZB Z on Z.ID=M.ID");
    // The drug table is joined only when a category or supplier condition needs it, and the
    // QY_FLAG test comes with that join.
    const bool drugFiltered = (!filter.category.trimmed().isEmpty() && filter.category != QLatin1String("%")) || filter.limitSupplier;
    if (drugFiltered)
        sql += S(" join BM_YP Y on Y.BM=M.YPBM");
    // Without the coalesce a null CB would make the comparison unknown and lose the line. The
    // upper bound is the start of tomorrow, exclusive, so all of today counts; 7 days cover today
    // and the seven dates before it.
    sql += S(" where Z.SH=? and coalesce(M.CB,'')<>? and Z.RQ>=? and Z.RQ<?");
    params << S("T") << S("N") << dayStart(today.addDays(-days)) << dayStart(today.addDays(1));
    if (drugFiltered) {
        sql += S(" and Y.QY_FLAG=?");
        params << S("T");
        sql += drugCondition(filter, S("Y."), params);
    }
    sql += departmentCondition(filter, S("Z.BMBM"), params);
    const QHash<QString, double> sold = sums(db, sql + S(" group by M.YPBM"), params);

    QHash<QString, double> stock;
    if (limited) {
        Db::Params stockParams;
        const QString where = departmentCondition(filter, S("BMBM"), stockParams);
        stock = sums(db, S("select YPBM,sum(KCSL) as Q from KC_KCDTB where 1=1") + where + S(" group by YPBM"), stockParams);
    }
    Suggestions out;
    for (auto it = sold.constBegin(); it != sold.constEnd(); ++it) {
        // With threshold 10 a drug with stock 4 stays and one with 10 goes; a drug without stock
        // rows goes too, although its stock would read as 0.
        if (limited && (!stock.contains(it.key()) || stock.value(it.key()) >= threshold))
            continue;
        out.push_back({it.key(), it.value(), {}});
    }
    return out;
}

Suggestions ByReplenishment(Db::Connection &db, const Filter &filter, const QDate &from, const QDate &to, bool perDepartment)
{
    Db::Params params{S("T"), dayStart(from), dayEnd(to)};
    QString sql = S("select Z.BMBM,M.YPBM,sum(M.SL) as Q from BHD_MX M join BHD_ZB Z on Z.ID=M.ID join BM_YP Y on Y.BM=M.YPBM "
                    "where Z.SH=? and Z.RQ>=? and Z.RQ<=?");
    if (filter.limitSupplier) {
        sql += S(" and Y.GHSBM=?");
        params << filter.supplier;
    }
    if (perDepartment)
        sql += departmentCondition(filter, S("Z.BMBM"), params);
    sql += S(" group by Z.BMBM,M.YPBM order by M.YPBM,Z.BMBM");
    const Db::Rows requests = db.select(sql, params);

    QHash<QString, double> quantity;
    QStringList order;
    if (perDepartment) {
        // The request counts in full, not just the shortfall. If one department asks for 10 and
        // holds 4, and another asks for 5 and holds 8, the drug gets 10.
        for (const Db::Row &r : requests) {
            const QString drug = r.text(S("YPBM"));
            const double requested = r.number(S("Q"));
            const double s = db.scalar(S("select sum(KCSL) from KC_KCDTB where BMBM=? and YPBM=?"), {r.text(S("BMBM")), drug}).toDouble();
            if (s >= requested)
                continue;
            if (!quantity.contains(drug))
                order << drug;
            quantity[drug] += requested;
        }
    } else {
        // Here requests and stock are netted as totals: requests of 10 and 5 against a stock of 12
        // leave 3, whichever department holds the stock.
        QHash<QString, double> total;
        for (const Db::Row &r : requests) {
            if (!total.contains(r.text(S("YPBM"))))
                order << r.text(S("YPBM"));
            total[r.text(S("YPBM"))] += r.number(S("Q"));
        }
        Db::Params stockParams;
        const QString where = departmentCondition(filter, S("BMBM"), stockParams);
        const QHash<QString, double> stock =
            sums(db, S("select YPBM,sum(KCSL) as Q from KC_KCDTB where 1=1") + where + S(" group by YPBM"), stockParams);
        // Drugs covered by stock must leave the order list too, or the final loop would push them
        // with quantity 0.
        QStringList kept;
        for (const QString &drug : order) {
            const double q = total.value(drug) - stock.value(drug, 0);
            if (q > 0) {
                quantity.insert(drug, q);
                kept << drug;
            }
        }
        order = kept;
    }
    Suggestions out;
    for (const QString &drug : order)
        out.push_back({drug, quantity.value(drug), {}});
    return out;
}

std::vector<QVariantMap> Complete(Db::Connection &db, const Suggestions &suggestions)
{
    std::vector<QVariantMap> rows;
    for (const Suggestion &s : suggestions) {
        const Db::Row d = db.first(S("select * from BM_YP where BM=?"), {s.drug});
        // The figures go in first, so a drug column or DHSL of the same name would overwrite them.
        QVariantMap row = s.figures;
        row.insert(S("YPBM"), s.drug);
        // A code not found in BM_YP still yields a row, with the code, the figures and the
        // quantity only.
        if (d.count() > 0) {
            // Pairs of BM_YP column and result field; a column the row lacks is left out of the
            // map instead of being set to null.
            static const std::pair<const char *, const char *> columns[] = {
                {"TM", "YPTM"},   {"MC", "YPMC"},     {"GG", "YPGG"},     {"JXMC", "JXMC"}, {"CDMC", "CDMC"},
                {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"},   {"GHSBM", "DWBM"},  {"GHSMC", "DWMC"}, {"YXQX", "YXQX"},
                {"JLDW", "JLDW"}, {"MJSL", "MJSL"},   {"PFJ", "PFJ"},     {"LSJ", "LSJ"},   {"HYJ", "HYJ"},
                {"RT", "RT"},     {"CB_FLAG", "CB"}};
            for (const auto &[from, to] : columns)
                if (d.has(S(from)))
                    row.insert(S(to), d.value(S(from)));
            const double tracking = d.number(S("GZJ"));
            row.insert(S("DHDJ"), tracking > 0 ? tracking : d.number(S("JJ")));
        }
        row.insert(S("DHSL"), s.quantity);
        rows.push_back(row);
    }
    // Codes compare as text, so "10" comes before "9".
    std::sort(rows.begin(), rows.end(),
              [](const QVariantMap &a, const QVariantMap &b) { return a.value(S("YPBM")).toString() < b.value(S("YPBM")).toString(); });
    return rows;
}

} // namespace OrderSuggestions
