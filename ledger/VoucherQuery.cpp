/*
 * Fetches stored vouchers in two forms. List adds its filters piece by piece to one select and
 * returns the rows as they come; Layout loads one header and its lines into row models and passes
 * pointers to both, with the total, to the bill print layout.
 */
#include "VoucherQuery.h"

#include "Decimal.h"
#include "ReportPrintFormats.h"
#include "RowSetModel.h"
#include "VoucherModel.h"

namespace VoucherQuery {

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

Db::Rows List(Db::Connection &db, const QDate &from, const QDate &to, const QString &word, State state)
{
    QString sql = QStringLiteral("select ID,RQ,PZZ,FJS,ZDR,SHR,DJMC,DJID,SH from JZPZ_ZB where RQ between ? and ?");
    Db::Params params{from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), to.toString(QStringLiteral("yyyy-MM-dd 23:59:59"))};
    if (!word.isEmpty()) {
        // Marks are matched to values by position, so each `?` added to the text needs its value
        // appended in the same step.
        sql += QStringLiteral("\nand PZZ=?");
        params << word;
    }
    if (state == State::Audited)
        sql += QStringLiteral("\nand SH='T'");
    else if (state == State::Unaudited)
        sql += QStringLiteral("\nand SH='F'");
    sql += QStringLiteral("\norder by RQ,ID");
    return db.select(sql, params);
}

Report::Document Layout(Db::Connection &db, const QString &id, bool *preview)
{
    RowSetModel header, lines;
    header.load(db.select(QStringLiteral("select * from JZPZ_ZB  where ID=?"), {id}));
    lines.load(db.select(QStringLiteral("select * from JZPZ_MX where ID=? order by XH"), {id}));
    // The sum runs in Decimal and turns into a double only once, after the last line, so no binary
    // rounding builds up between lines.
    Decimal amount;
    for (int r = 0; r < lines.rowCount(); ++r)
        amount += Decimal::fromVariant(lines.value(r, QStringLiteral("JFJE")));
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    QStringList fields;
    for (int f = 0; f < header.fieldCount(); ++f)
        fields << header.fieldAt(f).name;
    const DMForm::BillPrint print{QStringLiteral("JZPZ"), VoucherStarterTemplate(), &header, fields, &lines, S("记账凭证"),
                                  amount.toDouble(), {}};
    return DMForm::LayoutBillPrint(print, preview);
}

} // namespace VoucherQuery
