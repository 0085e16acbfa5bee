/*
 * Reads and writes the tables behind the counter's promotions and works out what a gift scheme
 * earns. The scheme and assignment queries pass their department through DepartmentKey, so rows
 * meant for the whole company sit under "ALL". Nothing is kept between calls; each function works
 * on the connection, row or text it is given. The week-day and department-list helpers build and
 * read the strings that LoadWholeStore and SaveWholeStore carry unchanged.
 */
#include "Promotions.h"

#include "DataModule.h"
#include "Rounding.h"

namespace Promotions {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
// A column name cannot be bound as a parameter, so SchemeDrugs pastes it into the SQL; this list
// decides which names may be pasted.
const QStringList kPriceColumns{S("JJ"), S("PFJ"), S("LSJ"), S("HYJ"), S("P1"), S("P2"), S("P3"), S("P4"), S("P5")};
}

QString DepartmentKey(const QString &department)
{
    return department.isEmpty() || department == S("全部") || department == S("%") ? S("ALL") : department;
}

Db::Rows Schemes(Db::Connection &db, const QString &department)
{
    return db.select(S("select * from BM_ZPCX where BMBM=? and QY_FLAG='T' order by BM"), {DepartmentKey(department)});
}

QString NextSchemeCode(Db::Connection &db, const QString &department)
{
    const QString key = DepartmentKey(department);
    const int width = 2;
    int highest = 0;
    // Schemes out of use are read too, unlike in Schemes, so their codes are not handed out again.
    // For key "01" with codes "0101" and "0103" the highest is 3 and the result "0104".
    for (const Db::Row &r : db.select(S("select BM from BM_ZPCX where BMBM=?"), {key})) {
        const QString code = r.text(S("BM"));
        if (!code.startsWith(key))
            continue;
        bool ok = false;
        const int n = code.mid(key.size()).toInt(&ok);
        if (ok)
            highest = qMax(highest, n);
    }
    return key + QString::number(highest + 1).rightJustified(width, QLatin1Char('0'));
}

Db::Rows SchemeDrugs(Db::Connection &db, const QString &department, const QString &scheme, const QString &category,
                     const QList<PriceCondition> &conditions, bool inScheme)
{
    if (scheme.isEmpty())
        return {};
    // Values are bound in order of appearance: category, condition values, department key, scheme.
    // A new test must append its value at the matching point.
    QString sql = S("select * from BM_YP Y where LB like ?");
    Db::Params params{category + S("%")};
    for (const PriceCondition &c : conditions) {
        bool ok = false;
        const double value = c.value.trimmed().toDouble(&ok);
        // A condition with an empty or non-numeric value, or an unlisted column or operator, is
        // passed over and does not narrow the list.
        if (!ok || c.value.trimmed().isEmpty() || !kPriceColumns.contains(c.column)
            || (c.op != QLatin1String("=") && c.op != QLatin1String(">") && c.op != QLatin1String("<")))
            continue;
        sql += S(" and ") + c.column + c.op + S("?");
        params << value;
    }
    // The test names this one scheme, so a drug held by another scheme still shows as not in it;
    // AssignDrug would then move it.
    sql += inScheme ? S(" and exists") : S(" and not exists");
    sql += S("(select 1 from YP_ZPCX where BMBM=? and YPBM=Y.BM and ZPCX=?) and QY_FLAG='T' order by LB,BM");
    params << DepartmentKey(department) << scheme;
    return db.select(sql, params);
}

void AssignDrug(Db::Connection &db, const QString &department, const QString &drug, const QString &scheme)
{
    const QString key = DepartmentKey(department);
    Db::Transaction t(db);
    db.exec(S("delete from YP_ZPCX where BMBM=? and YPBM=?"), {key, drug});
    db.exec(S("insert into YP_ZPCX(BMBM,YPBM,ZPCX) values(?,?,?)"), {key, drug, scheme});
    t.commit();
}

void RemoveDrug(Db::Connection &db, const QString &department, const QString &drug)
{
    db.exec(S("delete from YP_ZPCX where BMBM=? and YPBM=?"), {DepartmentKey(department), drug});
}

Db::Rows GiftDrugMatches(Db::Connection &db, const QString &text, bool picked)
{
    if (text.trimmed().isEmpty())
        return {};
    if (picked)
        return db.select(S("select * from BM_YP where BM=? and QY_FLAG='T' order by LB,BM"), {text});
    const QString like = S("%") + text + S("%");
    return db.select(S("select * from BM_YP where (TM=? or BM=? or JP like ? or PZWH like ?) and QY_FLAG='T' order by LB,BM"),
                     {text, text, like, like});
}

double Margin(const Db::Row &s, double price, double cost, double giftCost, int quantityDecimals)
{
    const auto num = [&s](const char *f) { return s.value(S(f)).toDouble(); };
    const double mzsl = num("MZSL"), mzje = num("MZJE");
    if (price == 0 || (mzsl == 0 && mzje == 0))
        return 0;
    // q is the quantity sold, r the revenue, k the cost. A quantity threshold wins over an amount;
    // an amount of 100 at price 30 with two decimals gives q = 3.33.
    double q = 0, r = 0;
    if (mzsl > 0) {
        q = mzsl;
        r = price * q;
    } else {
        q = DMForm::RoundTo(quantityDecimals, QString(), mzje / price);
        r = mzje;
    }
    double k = cost * q;
    // The first reward above zero counts and the later ones are ignored. With MZSL 2, price 10,
    // cost 6 and ZSSL 1, r is 20, k is 12 + 6 = 18 and the margin 10 percent.
    if (num("ZSSL") > 0)
        k += DMForm::RoundTo(2, QString(), num("ZSSL") * cost);
    else if (num("ZSJE") > 0)
        r -= num("ZSJE");
    else if (num("ZSZK") > 0)
        r = DMForm::RoundTo(2, QString(), (1 - num("ZSZK")) * r);
    else if (!s.text(S("ZPBM")).isEmpty())
        k += DMForm::RoundTo(2, QString(), giftCost * num("ZPSL"));
    return r > 0 ? DMForm::RoundTo(2, QString(), (r - k) / r * 100) : 0;
}

QString WeekDays(const QList<bool> &days)
{
    static const char digits[] = "1234560";
    QString out;
    for (int i = 0; i < 7 && i < days.size(); ++i)
        if (days[i])
            out += QLatin1Char(digits[i]);
    return out;
}

QList<bool> WeekDaysOf(const QString &stored)
{
    static const char digits[] = "1234560";
    QList<bool> out;
    for (int i = 0; i < 7; ++i)
        out << stored.contains(QLatin1Char(digits[i]));
    return out;
}

QString DepartmentList(const QStringList &codes)
{
    QStringList quoted;
    for (const QString &c : codes)
        quoted << S("'") + c + S("'");
    return quoted.join(QLatin1Char(','));
}

// The quotes belong to the search, so code 01 is not found inside '011'.
bool InDepartmentList(const QString &stored, const QString &code) { return stored.contains(S("'") + code + S("'")); }

WholeStore LoadWholeStore(Db::Connection &db)
{
    WholeStore w;
    const Db::Row x = db.first(S("select * from GG_XTBL"));
    if (x.count() == 0)
        return w;
    w.enabled = x.flag(S("QCDZ_QY"));
    w.membersOnly = x.flag(S("QCDZ_VIP"));
    w.rate = x.value(S("QCDZ_BL")).toDouble();
    w.pointsMultiple = x.value(S("QCDZ_JFBS")).toDouble();
    w.weekDays = x.text(S("SYRQ1"));
    w.monthDays = x.text(S("SYRQ2"));
    w.departments = x.text(S("SYBM"));
    return w;
}

void SaveWholeStore(Db::Connection &db, const WholeStore &w)
{
    Db::Transaction t(db);
    // Without a where clause this sets every row of GG_XTBL, and it inserts none, so a row must
    // already exist.
    db.exec(S("update GG_XTBL set QCDZ_QY=?,QCDZ_VIP=?,QCDZ_BL=?,QCDZ_JFBS=?,SYRQ1=?,SYRQ2=?,SYBM=?"),
            {w.enabled ? S("T") : S("F"), w.membersOnly ? S("T") : S("F"), w.rate, w.pointsMultiple, w.weekDays, w.monthDays,
             w.departments});
    t.commit();
}

} // namespace Promotions
