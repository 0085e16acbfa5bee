/*
 * Runs select queries over a customer's bills and hands back a filled row set, plain rows or
 * ready-made text. Both fill functions follow one path: close the caller's row set, declare its
 * fields, open it as a client data set, append one row per bill or line found, then sort.
 * YearStart gives both their lower date bound, so the amounts carried forward and the bills of the
 * year are counted from the same day. FillHistory also adds up its own rows and pairs the sums
 * with carried amounts through TotalLine. Nothing is kept between calls.
 */
#include "CustomerLookups.h"

#include <QDateTime>

namespace CustomerLookups {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// Must run between close() and open() of the row set, as both fill functions do. The name is read
// as Latin-1 and the label as UTF-8, because labels hold Chinese text while field names are plain
// ASCII.
void addField(RowSetModel &rows, const char *name, const char *label, FieldKind kind, int size = 0, bool visible = true)
{
    DataField f;
    f.name = S(name);
    f.label = QString::fromUtf8(label);
    f.kind = kind;
    f.size = size;
    f.visible = visible;
    if (kind == FieldKind::Bcd) {
        f.precision = 18;
        f.displayFormat = S("0.00");
    }
    if (kind == FieldKind::Date)
        f.displayFormat = S("yyyy-MM-dd");
    rows.addField(f);
}

// Copies the listed columns under the same name. A column the source row lacks is skipped and its
// cell stays unset, so one list can serve tables with different columns. A column that changes its
// name on the way needs its own setValue.
void copy(RowSetModel &rows, int row, const Db::Row &from, std::initializer_list<const char *> columns)
{
    for (const char *c : columns)
        if (from.has(S(c)))
            rows.setValue(row, S(c), from.value(S(c)));
}

// Returns 0 when no row matches, so a customer without an opening line simply counts as nothing
// carried.
double firstNumber(Db::Connection &db, const QString &sql, const Db::Params &params, const char *column)
{
    const Db::Row row = db.first(db.dialect().limit(sql, 1), params);
    return row.count() > 0 ? row.number(S(column)) : 0;
}

// The zero defaults are the result for a customer who has no opening line of the requested kind.
struct Carried {
    double yjs = 0, ejs = 0, wjs = 0;
};

// Reads a single opening line of the kind given by KXLX from an audited bill (SH 'T') dated on or
// after start. Further matching lines are not added up.
Carried carriedOf(Db::Connection &db, const QString &customer, const QDate &start, const QString &kind)
{
    Carried c;
    const Db::Row row = db.first(db.dialect().limit(S("select M.YJS,M.EJS,M.WJS from QCWLD_ZB Z,QCWLD_MX M where Z.ID=M.ID "
                                                      "and M.DWBM=? and Z.SH=? and Z.RQ>=? and M.KXLX=?"),
                                                    1),
                                 {customer, S("T"), QDateTime(start, QTime()), kind});
    if (row.count() > 0) {
        c.yjs = row.number(S("YJS"));
        c.ejs = row.number(S("EJS"));
        c.wjs = row.number(S("WJS"));
    }
    return c;
}

} // namespace

QDate YearStart(Db::Connection &db, const QDate &workDate)
{
    // The range is half open, from 1 January up to but excluding the next 1 January, so a bill
    // with a time of day on 31 December still counts. Only the existence of a bill matters, hence
    // the limit of one row. For a working day of 10 May, an audited opening bill dated 1 January
    // or 3 March gives 1 January of that year.
    const QDate first(workDate.year(), 1, 1);
    const Db::Rows found = db.select(db.dialect().limit(S("select ID from QCWLD_ZB where RQ>=? and RQ<? and SH=?"), 1),
                                     {QDateTime(first, QTime()), QDateTime(first.addYears(1), QTime()), S("T")});
    return found.empty() ? QDate(1899, 1, 1) : first;
}

// Replaces whatever the row set held, fields included. A result of 0 means nothing is overdue, and
// then no current row is set.
int FillOverdue(Db::Connection &db, RowSetModel &rows, const QString &customer, const QDate &workDate)
{
    rows.close();
    // Hidden from view; it exists only so that the sort can put opening items (0) ahead of sales
    // (1).
    addField(rows, "SORT", "", FieldKind::Integer, 0, false);
    addField(rows, "RQ", "单据日期", FieldKind::Date);
    addField(rows, "LX", "单据类型", FieldKind::Text, 16);
    addField(rows, "ID", "单据编号", FieldKind::Text, 16);
    addField(rows, "ZY", "摘要", FieldKind::Text, 50);
    addField(rows, "YJS", "应结算", FieldKind::Bcd, 2);
    addField(rows, "EJS", "已结算", FieldKind::Bcd, 2);
    addField(rows, "WJS", "未结算", FieldKind::Bcd, 2);
    addField(rows, "JSQZ", "结算期至", FieldKind::Date);
    addField(rows, "BMMC", "部门", FieldKind::Text, 50);
    addField(rows, "JBRMC", "经办人", FieldKind::Text, 10);
    addField(rows, "BZ", "备注", FieldKind::Text, 50);
    rows.setClientDataSet(true);
    rows.open();
    // A due date on the working day counts: the comparison runs to the end of that day.
    const QDateTime start(YearStart(db, workDate), QTime());
    // Both queries compare the due date with <, so one stored at midnight of the working day
    // passes and one at midnight of the following day does not.
    const QDateTime end(workDate, QTime(23, 59, 59));
    // Opening balances are judged per line, not per bill: a bill can hold several customers and
    // kinds, and only receivable lines of this customer with an open amount count.
    db.forEach(S("select Z.ID,Z.RQ,M.ZY,M.YJS,M.EJS,M.WJS,M.JSQZ,M.BMMC,M.JBRMC,M.BZ from QCWLD_ZB Z,QCWLD_MX M "
                 "where Z.ID=M.ID and Z.RQ>=? and M.JSQZ<? and M.WJS>0 and M.KXLX=? and M.DWBM=? and Z.SH=?"),
               {start, end, QStringLiteral("应收账款"), customer, S("T")}, [&rows](const Db::Row &r) {
                   const int row = rows.appendRow();
                   rows.setValue(row, S("SORT"), 0);
                   rows.setValue(row, S("LX"), QStringLiteral("期初往来余额单"));
                   copy(rows, row, r, {"ID", "RQ", "ZY", "YJS", "EJS", "WJS", "JSQZ", "BMMC", "JBRMC", "BZ"});
               });
    db.forEach(S("select * from XSD_ZB where DWBM=? and SH=? and RQ>? and SKQZ<? and WJS>0 order by RQ,ID"),
               {customer, S("T"), start, end}, [&rows](const Db::Row &r) {
                   const int row = rows.appendRow();
                   rows.setValue(row, S("SORT"), 1);
                   rows.setValue(row, S("LX"), QStringLiteral("销售出库单"));
                   copy(rows, row, r, {"ID", "RQ", "ZY", "YJS", "EJS", "WJS", "BMMC", "JBRMC", "BZ"});
                   // The due date of a sale is stored in SKQZ, so the copy list above leaves out
                   // JSQZ and the value is moved over here. Both kinds of row then show it in one
                   // column.
                   rows.setValue(row, S("JSQZ"), r.value(S("SKQZ")));
               });
    // SORT comes first, so an opening item precedes every sale even when its date is later.
    rows.setSort(S("SORT,RQ,ID"));
    if (rows.rowCount() > 0)
        rows.setCurrentRow(0);
    return rows.rowCount();
}

// The total is summed before rounding, so the printed parts may differ from it by a cent. With
// carried 100 and year 25.5 the three numbers print as 125.50, 100.00 and 25.50, each padded with
// spaces to ten characters; a longer number widens the text instead of being cut.
QString TotalLine(const QString &label, double carried, double year)
{
    const auto f = [](double v) { return QString::asprintf("%10.2f", v); };
    return label + f(carried + year) + QStringLiteral("  (上年结转") + f(carried) + QStringLiteral(" + 本年发生") + f(year)
           + QStringLiteral(")");
}

// Works in three stages whose order matters: append the bills of four tables, sum them and add the
// totals row, then build the texts from those sums and the carried amounts.
HistoryTexts FillHistory(Db::Connection &db, RowSetModel &rows, const QString &customer, const QDate &workDate)
{
    rows.close();
    addField(rows, "SORT", "", FieldKind::Integer, 0, false);
    addField(rows, "RQ", "单据日期", FieldKind::Date);
    addField(rows, "LX", "单据类型", FieldKind::Text, 10);
    addField(rows, "ID", "单据编号", FieldKind::Text, 16);
    addField(rows, "ZSL", "消费情况|总数量", FieldKind::Bcd, 2);
    addField(rows, "YJS", "消费情况|应结算", FieldKind::Bcd, 2);
    addField(rows, "EJS", "消费情况|已结算", FieldKind::Bcd, 2);
    addField(rows, "WJS", "消费情况|未结算", FieldKind::Bcd, 2);
    addField(rows, "BCJF", "积分情况|本次积分", FieldKind::Bcd, 2);
    addField(rows, "DXJF", "积分情况|兑现积分", FieldKind::Bcd, 2);
    addField(rows, "CZJE", "充值情况|充值金额", FieldKind::Bcd, 2);
    addField(rows, "CZXF", "充值情况|消费金额", FieldKind::Bcd, 2);
    addField(rows, "BMMC", "部门", FieldKind::Text, 50);
    addField(rows, "JBRMC", "经办人", FieldKind::Text, 10);
    addField(rows, "BZ", "备注", FieldKind::Text, 50);
    rows.setClientDataSet(true);
    rows.open();
    const QDate startDate = YearStart(db, workDate);
    const QDateTime start(startDate, QTime());
    // Shared loop for the four bill tables: appends a row, copies the columns they have in common,
    // then lets fill set the kind, the sort rank and the amounts. The table name is joined into
    // the SQL text, so pass literals only; the values go in as parameters.
    const auto each = [&](const char *table, const std::function<void(int, const Db::Row &)> &fill) {
        db.forEach(S("select * from ") + S(table) + S(" where DWBM=? and RQ>=? and SH=?"), {customer, start, S("T")},
                   [&](const Db::Row &r) {
                       const int row = rows.appendRow();
                       copy(rows, row, r, {"ID", "RQ", "BMMC", "JBRMC", "BZ"});
                       fill(row, r);
                   });
    };
    each("CZD_ZB", [&](int row, const Db::Row &r) {
        rows.setValue(row, S("SORT"), 1);
        rows.setValue(row, S("LX"), QStringLiteral("会员充值单"));
        // A top-up bill keeps its amount in HJ. It is shown as CZJE, the topped-up column.
        rows.setValue(row, S("CZJE"), r.value(S("HJ")));
    });
    // The sign turns returns into negative amounts, so the plain sum further down is already net:
    // a sale with YJS 200 and a return with YJS 50 give 200 - 50 = 150.
    const auto sale = [&](int row, const Db::Row &r, double sign) {
        for (const char *c : {"ZSL", "YJS", "EJS", "WJS", "BCJF", "DXJF"})
            rows.setValue(row, S(c), sign * r.number(S(c)));
        // On a sale or return CZJE is stored value being spent, so it goes to CZXF and not to the
        // CZJE column of the row set, which is filled by top-ups.
        rows.setValue(row, S("CZXF"), sign * r.number(S("CZJE")));
    };
    each("XSD_ZB", [&](int row, const Db::Row &r) {
        rows.setValue(row, S("SORT"), 2);
        rows.setValue(row, S("LX"), QStringLiteral("销售出库单"));
        sale(row, r, 1);
    });
    each("XTD_ZB", [&](int row, const Db::Row &r) {
        rows.setValue(row, S("SORT"), 3);
        rows.setValue(row, S("LX"), QStringLiteral("销售退货单"));
        sale(row, r, -1);
    });
    each("DFD_ZB", [&](int row, const Db::Row &r) {
        rows.setValue(row, S("SORT"), 4);
        rows.setValue(row, S("LX"), QStringLiteral("兑现积分单"));
        // Kept positive, so redemption bills add to the DXJF of sales in the same sum.
        rows.setValue(row, S("DXJF"), r.value(S("DXJF")));
    });
    rows.setSort(S("RQ,SORT,ID"));
    double t[7] = {};
    // The order fixes the meaning of t: the texts below read t[0] as YJS, t[3] as BCJF, t[4] as
    // DXJF, t[5] as CZJE and t[6] as CZXF. Reordering or inserting a name shifts those amounts
    // without any error. ZSL is not summed, so its cell in the totals row stays unset.
    const char *summed[7] = {"YJS", "EJS", "WJS", "BCJF", "DXJF", "CZJE", "CZXF"};
    // Has to finish before the totals row is appended, or that row would be counted too. Cells a
    // bill kind never sets convert to 0.
    for (int row = 0; row < rows.rowCount(); ++row)
        for (int i = 0; i < 7; ++i)
            t[i] += rows.value(row, S(summed[i])).toDouble();
    // The totals row stays last whatever the sort.
    rows.setSort(QString());
    // Appended even when no bill was found, so an empty history still shows one row of zeros.
    const int total = rows.appendRow();
    rows.setValue(total, S("LX"), QStringLiteral("合  计"));
    for (int i = 0; i < 7; ++i)
        rows.setValue(total, S(summed[i]), t[i]);
    if (rows.rowCount() > 0)
        rows.setCurrentRow(0);

    // The carried consumption is taken from WJS of its opening line and is paired below with the
    // year's YJS sum.
    const double consumed = firstNumber(db,
                                        S("select M.WJS from QCWLD_ZB Z,QCWLD_MX M where Z.ID=M.ID and M.DWBM=? and Z.SH=? "
                                          "and Z.RQ>=? and M.KXLX=?"),
                                        {customer, S("T"), start, QStringLiteral("累计消费")}, "WJS");
    const Carried points = carriedOf(db, customer, startDate, QStringLiteral("会员积分"));
    const Carried stored = carriedOf(db, customer, startDate, QStringLiteral("会员充值"));
    HistoryTexts texts;
    texts.consumption = TotalLine(QStringLiteral("累计消费："), consumed, t[0]);
    // The carried remainder is read from WJS, not worked out from the other two. With 30 carried,
    // 100 earned and 40 redeemed in the year, the third line shows 30 + (100 - 40) = 90.
    texts.points = TotalLine(QStringLiteral("累计积分："), points.yjs, t[3]) + QLatin1Char('\n')
                   + TotalLine(QStringLiteral("兑现积分："), points.ejs, t[4]) + QLatin1Char('\n')
                   + TotalLine(QStringLiteral("剩余积分："), points.wjs, t[3] - t[4]);
    // Built like the points: the year's part of the balance is top-ups minus the stored value
    // spent on sales, net of returns.
    texts.storedValue = TotalLine(QStringLiteral("累计充值："), stored.yjs, t[5]) + QLatin1Char('\n')
                        + TotalLine(QStringLiteral("累计消费："), stored.ejs, t[6]) + QLatin1Char('\n')
                        + TotalLine(QStringLiteral("当前余额："), stored.wjs, t[5] - t[6]);
    return texts;
}

// Recognises the kind by the exact LX text FillHistory writes, so both places must change
// together. Top-ups, redemptions and the totals row run no query and give an empty result.
Db::Rows HistoryLines(Db::Connection &db, const QString &kindText, const QString &billId)
{
    if (kindText == QStringLiteral("销售出库单"))
        return db.select(S("select * from XSD_MX where ID=? order by NB"), {billId});
    if (kindText == QStringLiteral("销售退货单"))
        return db.select(S("select * from XTD_MX where ID=? order by NB"), {billId});
    return {};
}

// Newest bill date first, with the higher bill ID winning on equal dates. The limit counts lines,
// not bills, so a bill listing the drug twice uses two of the ten places.
Db::Rows LastTenPrices(Db::Connection &db, const QString &customer, const QString &drug)
{
    return db.select(db.dialect().limit(S("select Z.RQ,Z.ID,M.SL,M.DJ,M.JE,M.SE,M.HJ,Z.JBRMC,Z.BZ from XSD_ZB Z,XSD_MX M "
                                          "where Z.ID=M.ID and Z.DWBM=? and M.YPBM=? order by Z.RQ desc,M.ID desc"),
                                        10),
                     {customer, drug});
}

} // namespace CustomerLookups
