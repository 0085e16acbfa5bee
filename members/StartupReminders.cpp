/*
 * Counts what a start-up reminder can report: expiring stock, certificates, birthdays, slow-moving
 * drugs and unsettled sales. Settings::read supplies the day spans and the quantity limit, and the
 * caller passes them to the counting functions along with the date, so nothing here reads the
 * clock. The queries run on FormDM->MainConnection, which must be open first. Department filters
 * come from departmentCondition, whose values have to be bound at the place where its text stands.
 */
#include "StartupReminders.h"

#include "CalendarExchange.h"
#include "DataModule.h"
#include "IniFile.h"
#include "Rights.h"
#include "SqlCondition.h"

namespace StartupReminders {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// Dates are bound as text in this order of year, month and day, so comparing them as text also
// compares them as dates.
QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

SqlCondition departmentCondition(const QString &department, const QString &column = QStringLiteral("BMBM"))
{
    // The queries append this text straight after a condition, so a clause that is not empty must
    // bring its own leading " and".
    SqlCondition c;
    const ScopeClause scope = DMForm::DepartmentChoiceClause(column, department);
    c.text = scope.clause;
    c.params = scope.params;
    return c;
}

/// The certificate columns dated from today up to (not including) today + days; "长期" and "-"
/// never expire.
SqlCondition certificates(const QStringList &columns, const QDate &today, int days)
{
    SqlCondition c;
    QStringList tests;
    for (const QString &col : columns) {
        // The word tests keep non-date entries out of the text comparison. Each column takes two
        // values, bound in column order; with days = 30 a date 29 days ahead counts and one 30
        // days ahead does not.
        tests << QStringLiteral("(%1<>'长期' and %1<>'-' and %1<>'' and %1 is not null and %1>=? and %1<?)").arg(col);
        c.params << day(today) << day(today.addDays(days));
    }
    c.text = tests.join(QStringLiteral(" or "));
    return c;
}

int countIn(const QString &table, const SqlCondition &where)
{
    // A database without the table reports nothing due instead of failing. The condition must not
    // be empty, since it follows "where" directly.
    if (!db().tableExists(table))
        return 0;
    return db().scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where.text, where.params)
        .toInt();
}

QStringList columns(const char *prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QLatin1String(prefix) + QString::number(i);
    return out;
}

} // namespace

Settings Settings::read(const IniFile &ini)
{
    Settings s;
    const QString pub = QStringLiteral("Public");
    s.show = ini.ReadBool(QStringLiteral("Remind"), QStringLiteral("Show"), true);
    // A missing key falls back to the default text, while a present value that is no integer
    // becomes 0 through DaysOf. The keys must keep their exact spelling, or stored values are no
    // longer found.
    s.stockDays = DaysOf(ini.ReadString(pub, QStringLiteral("Stock_Alert_Days"), QStringLiteral("30")));
    s.partnerDays = DaysOf(ini.ReadString(pub, QStringLiteral("Certificates_Alert_Days_QY"), QStringLiteral("30")));
    s.departmentDays = DaysOf(ini.ReadString(pub, QStringLiteral("Certificates_Alert_Days_BM"), QStringLiteral("30")));
    s.birthdayDays = DaysOf(ini.ReadString(pub, QStringLiteral("Birthdy_Alert_Days"), QStringLiteral("0")));
    s.slowDays = DaysOf(ini.ReadString(pub, QStringLiteral("Unsalable_Alert_Days"), QStringLiteral("30")));
    s.slowQuantity = ini.ReadString(pub, QStringLiteral("Unsalable_Alert_Qunatity"), QStringLiteral("0")).toDouble();
    return s;
}

void Settings::write(IniFile &ini) const
{
    // Writes back three of the values; the remaining keys in the ini file keep what they hold.
    ini.WriteBool(QStringLiteral("Remind"), QStringLiteral("Show"), show);
    ini.WriteString(QStringLiteral("Public"), QStringLiteral("Stock_Alert_Days"), QString::number(stockDays));
    ini.WriteString(QStringLiteral("Public"), QStringLiteral("Unsalable_Alert_Days"), QString::number(slowDays));
}

int DaysOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int ExpiringDrugs(const QString &department, const QDate &today, int days)
{
    // The day difference from today to the expiry date lies between 0 and days.
    const SqlCondition d = departmentCondition(department, QStringLiteral("K.BMBM"));
    Db::Params params = d.params;
    // One day is added because the upper bound is exclusive: with days = 30 an expiry exactly 30
    // days ahead still counts, unlike in the certificate test. Rows of KC_KCDTB are counted, so a
    // drug in two matching rows counts twice.
    params << day(today) << day(today.addDays(days + 1));
    return db()
        .scalar(QStringLiteral("select count(*) from KC_KCDTB K,BM_YP Y where K.YPBM=Y.BM and Y.YXQX>0 and K.KYSL>0")
                    + d.text + QStringLiteral(" and K.YXQZ>=? and K.YXQZ<?"),
                params)
        .toInt();
}

int PartnerCertificates(const QDate &today, int days)
{
    // The tests are joined by "or", so a row with several expiring certificates counts once. The
    // first table has one more column to check, XQ10.
    return countIn(QStringLiteral("GSP_FirstEnterprise"), certificates(columns("XQ", 1, 9) << "XQ0" << "XQ10", today, days))
        + countIn(QStringLiteral("GSP_Customer"), certificates(columns("XQ", 1, 9) << "XQ0", today, days));
}

int DepartmentCertificates(const QDate &today, int days)
{
    return countIn(QStringLiteral("BM_BM"), certificates(columns("XQ", 1, 3), today, days));
}

int Birthdays(const QDate &today, int days)
{
    // Looks at the single day lying "days" ahead, not at the span up to it.
    const QDate b = today.addDays(days);
    // The last four digits are the lunar month and day. The two patterns cannot be mistaken for
    // each other, since the Gregorian one contains a hyphen, and both match the end of SR, so the
    // birth year does not matter.
    const QString lunar = CalendarExchange::LunarDateString(b).right(4);
    return db()
        .scalar(QStringLiteral("select count(*) from BM_WLDW where DWLX=3\nand (SR like ? escape '\\' or SR like ? escape '\\')"),
                {QLatin1Char('%') + Db::escapeLike(lunar), QLatin1Char('%') + b.toString(QStringLiteral("MM-dd"))})
        .toInt();
}

int SlowMovingDrugs(const QString &department, const QDate &today, int days, double quantity)
{
    const SqlCondition d = departmentCondition(department);
    const SqlCondition dz = departmentCondition(department, QStringLiteral("Z.BMBM"));
    // The order follows the placeholders in the SQL: department of the stock, start date,
    // department of the sales, quantity. The sales column needs its "Z." because two tables are
    // joined there.
    Db::Params params = d.params;
    params << day(today.addDays(-days));
    params += dz.params;
    params << quantity;
    // The left join keeps stocked drugs without any sale; their sum is null and they count as
    // slow. With a quantity of 5, a drug that sold 5 in the period counts and one that sold 6 does
    // not.
    return db()
        .scalar(QStringLiteral("select count(1) from (\nselect BM from BM_YP Y\nwhere exists(select 1 from KC_KCDTB where "
                               "YPBM=Y.BM and KCSL>0 ")
                    + d.text
                    + QStringLiteral(") and QY_FLAG='T'\n) L\nleft join (select YPBM,sum(SL) as XS_SL from XSD_ZB Z,XSD_MX M "
                                     "where Z.ID=M.ID and Z.RQ>=?")
                    + dz.text
                    + QStringLiteral(" and SH='T' group by YPBM) X on L.BM=X.YPBM where X.XS_SL is null or X.XS_SL<=?"),
                params)
        .toInt();
}

Unsettled UnsettledSales(const QString &department, const QDate &workDate)
{
    const int year = workDate.year();
    const QString from = QString::number(year) + QStringLiteral("-01-01 00:00:00");
    const QString to = QString::number(year) + QStringLiteral("-12-31 23:59:59");
    // The search is limited to the working year only when QCKCD_ZB holds a row of that year with
    // SH='T'; otherwise unsettled sales of any year are included.
    const bool inYear = db().tableExists(QStringLiteral("QCKCD_ZB"))
        && db().scalar(QStringLiteral("select count(*) from QCKCD_ZB where RQ between ? and ? and SH='T'"), {from, to}).toInt()
            > 0;
    const SqlCondition d = departmentCondition(department);
    QString sql = QStringLiteral("select min(RQ) as RQ,count(*) as SL,sum(WJS) as JE from XSD_ZB where SH='T'") + d.text
        + QStringLiteral(" and WJS>0");
    Db::Params params = d.params;
    if (inYear) {
        sql += QStringLiteral("\nand RQ between ? and ?");
        params << from << to;
    }
    Unsettled u;
    const Db::Rows rows = db().select(sql, params);
    if (rows.empty())
        return u;
    const Db::Row &r = rows.front();
    u.count = r.integer("SL");
    u.total = r.number("JE");
    // An aggregate query returns a row even when no sale matches, so count and total decide
    // whether something was found, not the presence of a row.
    if (u.count <= 0 && u.total <= 0)
        return u;
    u.found = true;
    // Days from the oldest matching sale to the working date.
    u.age = int(Db::toDate(r.value("RQ")).daysTo(workDate));
    return u;
}

} // namespace StartupReminders
