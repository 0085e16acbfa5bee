/*
 * Builds and runs the stock queries that other GSP windows draw on, and puts the rows found into
 * an editor's lines. StockFilter::sql turns the chosen filters into a piece of SQL with its
 * parameters, and StockBatches appends that piece to its own where clause, so the two share the
 * aliases Y for the drug and K for the stock row. AddLines then takes the resulting rows, leaving
 * the column mapping to its caller.
 */
#include "StockBatches.h"

#include "GspEditor.h"
#include "Rights.h"

namespace Gsp {

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
QDateTime at(const QDate &day) { return QDateTime(day, QTime(0, 0)); }
} // namespace

Db::Rows FindDrugsInStock(Db::Connection &db, const QString &department, const QString &text, bool exact, bool withStockOnly,
                          bool byApprovalNumber)
{
    const Db::Dialect &d = db.dialect();
    // Stock is summed per drug before the join, so a drug with several batches comes back once.
    // The left join keeps drugs without stock rows, with SL null; the inner join drops them.
    QString sql = S("select Y.*,K.SL from BM_YP Y ") + (withStockOnly ? S("inner join") : S("left join"))
                  + S(" (select YPBM,sum(KYSL) as SL from KC_KCDTB where BMBM=?") + (withStockOnly ? S(" and KYSL>0") : QString())
                  + S(" group by YPBM) K on Y.BM=K.YPBM where ");
    // The department is bound first because its question mark stands in the subquery, ahead of
    // those for the search text.
    Db::Params params{department};
    if (exact) {
        sql += S("Y.BM=?");
        params << text;
    } else {
        // Escaping makes a typed % or _ match itself instead of acting as a wildcard.
        const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
        sql += S("(Y.TM=? or Y.BM=? or ") + d.likeCaseless(S("Y.JP"));
        params << text << text << pattern;
        if (byApprovalNumber) {
            sql += S(" or ") + d.likeCaseless(S("Y.PZWH"));
            params << pattern;
        }
        // The bracket keeps the alternatives together; without it the enabled test below would
        // apply to the last one alone.
        sql += S(")");
    }
    sql += S(" and Y.QY_FLAG='T' order by Y.LB,Y.BM");
    return db.select(sql, params, Db::Plan::PerValues);
}

QDate ServerToday(Db::Connection &db) { return Db::toDateTime(db.scalar(db.dialect().selectNow())).date(); }

SqlCondition StockFilter::sql(Db::Connection &db, const QString &department, const QDate &today) const
{
    // Each condition begins with " and" and brings its parameters along, so text and values stay
    // in step. A filter that is not set adds nothing.
    SqlCondition c;
    // The wildcard is appended after escaping, so category "01" finds "01" and "0102".
    if (!category.isEmpty() && category != QLatin1String("%"))
        c += {S(" and Y.LB like ? escape '\\'"), {Db::escapeLike(category) + QLatin1Char('%')}};
    if (keyDrugs == KeyList::Listed)
        c += {S(" and exists(select 1 from GSP_ZDYHPZ where BMBM=? and YPBM=Y.BM)"), {department}};
    else if (keyDrugs == KeyList::ListedAnywhere)
        c += {S(" and exists(select 1 from GSP_ZDYHPZ where YPBM=Y.BM)"), {}};
    if (splitDrugs)
        c += {S(" and exists(select 1 from YP_SPLIT where SPLIT_YPBM=Y.BM)"), {}};
    // The upper bound is the midnight after the last day, so times on that day count. With 30 days
    // from 1 June, expiry up to and including 1 July qualifies.
    if (expiresWithin)
        c += {S(" and K.YXQZ>=? and K.YXQZ<?"), {at(today), at(today.addDays(*expiresWithin + 1))}};
    // On 1 July with 30 days the bound is 1 June, so stock received on 31 May qualifies and stock
    // of 1 June does not.
    if (inStockOver)
        c += {S(" and K.RKRQ<?"), {at(today.addDays(-*inStockOver))}};
    // Here the limit day itself counts: on 1 July with 30 days the bound is 2 June, so maintenance
    // on 1 June is due. A null YHRQ fails the comparison. As keyDue demands the opposite list
    // membership, setting both selects nothing.
    if (ordinaryDue)
        c += {S(" and K.YHRQ<? and not exists(select 1 from GSP_ZDYHPZ where BMBM=? and YPBM=Y.BM)"),
              {at(today.addDays(1 - *ordinaryDue)), department}};
    if (keyDue)
        c += {S(" and K.YHRQ<? and exists(select 1 from GSP_ZDYHPZ where BMBM=? and YPBM=Y.BM)"),
              {at(today.addDays(1 - *keyDue)), department}};
    if (nearExpiry) {
        // The window differs per drug: compare the expiry's day with today moved by the drug's JXQX.
        const Db::Dialect &d = db.dialect();
        // SQLite takes the date as bare text; the other kinds cast the parameter to a timestamp
        // before the days are added. With a JXQX of 90 on 1 June, expiry up to 30 August
        // qualifies.
        const QString base = db.kind() == Db::Kind::SQLite ? S("?") : S("cast(? as timestamp)");
        c += {S(" and Y.YXQX>0 and K.YXQZ>=? and ") + d.dateText(S("K.YXQZ")) + S("<=") + d.dateText(d.addDays(base, S("Y.JXQX"))),
              {at(today), Db::dateTimeText(at(today))}};
    }
    return c;
}

Db::Rows StockBatches(Db::Connection &db, const QString &department, const SqlCondition &condition, bool hideMarked)
{
    QString sql = S("select Y.BM,Y.MC,Y.TYMC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,Y.YXQX,Y.JXQX,K.SCPH,K.SCRQ,K.RKRQ,"
                    "K.YXQZ,K.KCSL,K.KYSL,K.DWMC from BM_YP Y,KC_KCDTB K where Y.BM=K.YPBM and K.BMBM=? and K.KCSL>0")
                  + condition.text;
    // A caller's hideMarked settles it without asking for the right. Drugs with a null mark stay
    // in.
    if (hideMarked || DMForm::LacksOtherRight(false, S("SEE_ALL_YP")))
        sql += S(" and (Y.BJ is null or Y.BJ<>'*')");
    sql += S(" order by Y.LB,Y.BM,K.YXQZ,K.SCPH");
    return db.select(sql, Db::Params{department} + condition.params);
}

void AddLines(GspEditor &e, int row, const Db::Rows &batches,
              const std::function<void(RowSetModel &lines, int line, const Db::Row &batch)> &fill)
{
    RowSetModel &lines = e.lines();
    int target = row;
    for (const Db::Row &b : batches) {
        // The given row is reused if its drug is empty, and later batches get new lines because
        // fill is expected to have set YPBM. A fill that leaves it empty would have the next batch
        // overwrite the same line.
        if (target < 0 || target >= lines.rowCount() || !lines.value(target, S("YPBM")).toString().isEmpty())
            target = e.appendLine();
        // When no line can be appended the remaining batches are dropped; lines already filled
        // stay.
        if (target < 0)
            return;
        fill(lines, target, b);
    }
}

std::optional<int> PanelDays(const PanelChoice &choice, const QString &key)
{
    bool ok = false;
    // " 30 " gives 30, while "30天", an empty box or an unknown key gives none. The sign is not
    // checked, so "-5" gives -5.
    const int n = choice.days.value(key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace Gsp
