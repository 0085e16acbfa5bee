#include "PartnerBalances.h"

#include "DataModule.h"
#include "Rounding.h"

#include <stdexcept>

namespace DMForm {

namespace {

const QStringList kBalanceColumns = {QStringLiteral("YINSYE"), QStringLiteral("YUSYE"), QStringLiteral("YINFYE"),
                                     QStringLiteral("YUFYE")};

// The balance columns hold cents; rounding the sum in the statement keeps the file kind's binary
// fractions from piling up, as the server's numeric columns do by themselves.
QString cents(const QString &expr) { return QStringLiteral("round(") + expr + QStringLiteral(",2)"); }

QString moved(const QString &column) { return QStringLiteral("coalesce(%1,0)+?").arg(column); }

// WLYE from the four balances, `changed` (one of them, or empty) taken with its bound change.
QString netBalance(const QString &changed)
{
    QStringList terms;
    for (const QString &c : kBalanceColumns)
        terms << (c == changed ? QStringLiteral("(") + moved(c) + QLatin1Char(')') : QStringLiteral("coalesce(%1,0)").arg(c));
    return cents(terms[0] + QLatin1Char('-') + terms[1] + QLatin1Char('-') + terms[2] + QLatin1Char('+') + terms[3]);
}

} // namespace

bool UpdatePartnerBalance(Db::Connection &db, const QString &partnerCode, const QString &fieldName, bool add,
                          double amount)
{
    if (!kBalanceColumns.contains(fieldName))
        throw std::invalid_argument("partner balance: invalid column " + fieldName.toStdString());
    if (amount == 0)
        return false;
    const double change = add ? amount : -amount;
    // SET expressions see the row as it was, so WLYE takes the changed balance with its change.
    return db.exec(QStringLiteral("update BM_WLDW set %1=%2,WLYE=%3 where BM=?")
                       .arg(fieldName, cents(moved(fieldName)), netBalance(fieldName)),
                   {change, change, partnerCode})
           > 0;
}

bool UpdatePartnerBalance(const QString &partnerCode, const QString &fieldName, bool add, double amount)
{
    return UpdatePartnerBalance(FormDM->MainConnection, partnerCode, fieldName, add, amount);
}

bool UpdateMemberAfterSale(Db::Connection &db, const QString &partnerCode, const MemberSale &sale, int mode)
{
    const double sign = mode != 0 ? 1 : -1;
    // A savepoint inside the caller's transaction: a shortage takes back what was changed here.
    Db::Transaction tx(db);

    QString sql = QStringLiteral("update BM_WLDW set LJXF=%1,LJJF=%2,DXJF=%3")
                      .arg(cents(moved(QStringLiteral("LJXF"))), cents(moved(QStringLiteral("LJJF"))),
                           cents(moved(QStringLiteral("DXJF"))));
    Db::Params params{sign * sale.YJS, sign * sale.BCJF, sign * sale.DXJF};
    if (mode != 0) {
        sql += QStringLiteral(",ZJXFRQ=?");
        params << QVariant(FormDM->WorkDate.startOfDay());
    }
    sql += QStringLiteral(" where BM=? and DWLX=3");
    params << partnerCode;
    // The first write locks the row, so what is read below includes every audit committed before.
    if (db.exec(sql, params) == 0)
        return false;

    const Db::Row row = db.first(QStringLiteral("select BM,MC,LJJF,DXJF,SJ_FLAG from BM_WLDW where BM=?"), {partnerCode});
    const QString who = row.text(QStringLiteral("MC")) + QLatin1Char('(') + row.text(QStringLiteral("BM")) + QLatin1Char(')');
    const double points = row.number(QStringLiteral("LJJF"));
    const double left = RoundTo(FormDM->GlobalSettings.PointsDecimals, QString(), points - row.number(QStringLiteral("DXJF")));
    if (sale.DXJF > 0 && left < 0)
        throw Db::Error(who + QStringLiteral("没有足够的[剩余积分]兑现！"));
    db.exec(QStringLiteral("update BM_WLDW set SYJF=? where BM=?"), {left, partnerCode});

    if (!row.isNull(QStringLiteral("LJJF")) && row.flag(QStringLiteral("SJ_FLAG"))) {
        // The level whose range [SX, XX) holds the points; XX 0 is open-ended.
        const Db::Row level = db.first(
            db.dialect().limit(QStringLiteral("select BM,JG,ZK from BM_HYJB where SX+XX>0 and SX<=? and (XX>? or XX=0) "
                                              "order by BM"),
                               1),
            {points, points});
        if (level.count() > 0)
            db.exec(QStringLiteral("update BM_WLDW set HYJB=?,SYJG=?,SYZK=? where BM=?"),
                    {level.value(QStringLiteral("BM")), level.value(QStringLiteral("JG")), level.value(QStringLiteral("ZK")),
                     partnerCode});
    }

    if (sale.CZJE > 0) {
        const double paid = sign * sale.CZJE;
        db.exec(QStringLiteral("update BM_WLDW set CARD_XF=%1,CARD_YE=%2,YUSYE=%3,WLYE=%4 where BM=?")
                    .arg(cents(moved(QStringLiteral("CARD_XF"))), cents(moved(QStringLiteral("CARD_YE"))),
                         cents(moved(QStringLiteral("YUSYE"))), netBalance(QStringLiteral("YUSYE"))),
                {paid, -paid, -paid, -paid, partnerCode});
        if (mode == 1
            && db.scalar(QStringLiteral("select CARD_YE from BM_WLDW where BM=?"), {partnerCode}).toDouble() < 0)
            throw Db::Error(who + QStringLiteral("的卡中没有足够的金额支付！"));
    }
    tx.commit();
    return true;
}

bool UpdateMemberAfterSale(const QString &partnerCode, const MemberSale &sale, int mode)
{
    return UpdateMemberAfterSale(FormDM->MainConnection, partnerCode, sale, mode);
}

} // namespace DMForm
