#include "StockPosting.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Rounding.h"
#include "Database.h"

#include <QSet>

#include <stdexcept>

namespace StockPosting {

const QString kRowLookup =
    QStringLiteral("select * from KC_KCDTB where BMBM=? and CKBM=? and YPBM=? and SCPH=?");

namespace {

const QSet<QString> &copyableColumns()
{
    static const QSet<QString> columns{QStringLiteral("SCRQ"), QStringLiteral("YXQX"), QStringLiteral("YXQZ"),
                                       QStringLiteral("RKRQ"), QStringLiteral("YHRQ"), QStringLiteral("DWBM"),
                                       QStringLiteral("DWMC"), QStringLiteral("HWBH"), QStringLiteral("BZ")};
    return columns;
}

bool isDateColumn(const QString &column)
{
    return column == QLatin1String("SCRQ") || column == QLatin1String("YXQZ") || column == QLatin1String("RKRQ")
           || column == QLatin1String("YHRQ");
}

// A copied value as the row stores it: dates as date-times (an empty or unreadable date clears
// the row's date), the shelf life as a whole number, texts unchanged.
QVariant storedValue(const QString &column, const QVariant &value)
{
    if (isDateColumn(column)) {
        const QDateTime dt = Db::toDateTime(value);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    if (column == QLatin1String("YXQX")) {
        bool ok = false;
        const int days = value.toString().trimmed().toInt(&ok);
        if (!ok) {
            const double d = value.toDouble(&ok);
            return ok ? QVariant(qRound(d)) : QVariant();
        }
        return days;
    }
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// Sums of four-decimal quantities carry binary noise on the file kind; the stored scale is four.
double scale4(double v) { return DMForm::RoundTo(4, QString(), v); }

QString counter(Db::Kind kind, const QString &column)
{
    const QString sum = QStringLiteral("coalesce(%1,0)+?").arg(column);
    // The server's numeric(18,4) rounds on assignment; the file kind stores a double.
    return column + QStringLiteral("=")
           + (kind == Db::Kind::SQLite ? QStringLiteral("round(%1,4)").arg(sum) : sum);
}

} // namespace

Rules Rules::current()
{
    Rules r;
    if (FormDM) {
        r.allowNegative = FormDM->GlobalSettings.ALLOW_FKC;
        r.priceDecimals = FormDM->GlobalSettings.PriceDecimals;
    }
    return r;
}

QString NegativeStockMessage(const QString &actionWord, double availableBefore)
{
    return actionWord + QStringLiteral("后，当前行药品的可用库存数量(") + DMForm::GeneralFloatText(availableBefore)
           + QStringLiteral(")将为负数！");
}

PostedRow PostLine(Db::Connection &db, const StockMove &move, bool add, const QString &actionWord,
                   const Rules &rules)
{
    for (const auto &c : move.copied)
        if (!copyableColumns().contains(c.first))
            throw std::invalid_argument("not a copied stock column: " + c.first.toStdString());

    // A null key part would bind NULL, which the key refuses; an empty batch is a key of its own.
    const auto keyText = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
    const Db::Params key{keyText(move.department), keyText(move.warehouseCode), keyText(move.drugCode),
                         keyText(move.batch)};

    PostedRow posted;
    posted.appended =
        db.exec(QStringLiteral("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                               "values(?,?,?,?,?,0,0,0,0,0,0,0,0) on conflict(BMBM,CKBM,YPBM,SCPH) do nothing"),
                {key[0], key[1], move.warehouseName, key[2], key[3]})
        > 0;

    const double sign = add ? 1.0 : -1.0;
    const Db::Kind kind = db.kind();
    QStringList sets{counter(kind, QStringLiteral("KCSL")), counter(kind, QStringLiteral("KYSL")),
                     counter(kind, QStringLiteral("KCJE"))};
    Db::Params params{sign * move.quantity, sign * move.quantity, sign * move.amount};
    if (move.lentOut != 0) {
        sets << counter(kind, QStringLiteral("JCSL"));
        params << sign * move.lentOut;
    }
    if (move.borrowedIn != 0) {
        sets << counter(kind, QStringLiteral("JRSL"));
        params << sign * move.borrowedIn;
    }
    for (const auto &c : move.copied) {
        sets << c.first + QStringLiteral("=?");
        params << storedValue(c.first, c.second);
    }
    params << key;
    const Db::Row row = db.first(QStringLiteral("update KC_KCDTB set ") + sets.join(QLatin1Char(','))
                                     + QStringLiteral(" where BMBM=? and CKBM=? and YPBM=? and SCPH=? "
                                                      "returning KCSL,KYSL,KCJE,CBJJ"),
                                 params);
    if (row.count() == 0)
        throw Db::Error(QStringLiteral("库存记录写入失败！"));

    posted.KCSL = scale4(row.number(QStringLiteral("KCSL")));
    posted.KYSL = scale4(row.number(QStringLiteral("KYSL")));
    posted.KCJE = scale4(row.number(QStringLiteral("KCJE")));
    posted.CBJJ = row.number(QStringLiteral("CBJJ"));
    posted.availableBefore = scale4(posted.KYSL - sign * move.quantity);

    // The row stays locked by the update until the caller's transaction ends, so the cost
    // derived from what it returned is the row's own.
    if (posted.KCSL > 0) {
        posted.CBJJ = DMForm::RoundTo(rules.priceDecimals, QStringLiteral("成本均价"), posted.KCJE / posted.KCSL);
        db.exec(QStringLiteral("update KC_KCDTB set CBJJ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                Db::Params{posted.CBJJ} + key);
    }
    if (!rules.allowNegative && posted.KYSL < 0)
        throw Db::Error(NegativeStockMessage(actionWord, posted.availableBefore));
    return posted;
}

QString StockDepartment(Db::Connection &db, const QString &department)
{
    const Db::Row row = db.first(QStringLiteral("select BM,LX,FL from BM_BM where BM=?"), {department});
    if (row.count() == 0)
        return department;
    return BLL_2::StockDepartment(department, &row);
}

CopiedColumns ReceiptCopies(const RowSet &header, const RowSet &lines, int row)
{
    const QVariant date = header.value(0, QStringLiteral("RQ"));
    return {{QStringLiteral("DWBM"), header.value(0, QStringLiteral("DWBM"))},
            {QStringLiteral("DWMC"), header.value(0, QStringLiteral("DWMC"))},
            {QStringLiteral("RKRQ"), date},
            {QStringLiteral("YHRQ"), date},
            {QStringLiteral("SCRQ"), lines.value(row, QStringLiteral("SCRQ"))},
            {QStringLiteral("YXQX"), lines.value(row, QStringLiteral("YXQX"))},
            {QStringLiteral("YXQZ"), lines.value(row, QStringLiteral("YXQZ"))},
            {QStringLiteral("HWBH"), lines.value(row, QStringLiteral("HWBH"))},
            {QStringLiteral("BZ"), lines.value(row, QStringLiteral("BZ"))}};
}

CopiedColumns OpeningStockCopies(const RowSet &lines, int row)
{
    return {{QStringLiteral("SCRQ"), lines.value(row, QStringLiteral("SCRQ"))},
            {QStringLiteral("YXQX"), lines.value(row, QStringLiteral("YXQX"))},
            {QStringLiteral("YXQZ"), lines.value(row, QStringLiteral("YXQZ"))},
            {QStringLiteral("HWBH"), lines.value(row, QStringLiteral("HWBH"))}};
}

} // namespace StockPosting
