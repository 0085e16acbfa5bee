#include "PartnerBalances.h"

#include "DataModule.h"
#include "Rounding.h"

#include <QHash>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace DMForm {

namespace {

const QStringList kBalanceColumns = {QStringLiteral("YINSYE"), QStringLiteral("YUSYE"), QStringLiteral("YINFYE"),
                                     QStringLiteral("YUFYE")};

// A column of BM_WLDW keeps the decimals of its own type (its scale in the catalogue copy): the
// server's numeric columns round to it by themselves, the file kind's numbers would otherwise keep
// binary fractions that pile up. A column the catalogue does not describe is stored unrounded.
class Stored {
public:
    // Every commit needs them and only a new account-set definition changes them: read once a
    // session.
    explicit Stored(Db::Connection &db)
        : m_scale(db.kept(QStringLiteral("BM_WLDW column decimals"), [&db] {
              QVariantHash scale;
              for (const Db::Row &r : db.select(QStringLiteral("select MC,LX,XSW from GG_TB_MX where upper(TableName)=?"),
                                                {QStringLiteral("BM_WLDW")}))
                  if (r.text(QStringLiteral("LX")).compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0)
                      scale.insert(r.text(QStringLiteral("MC")).toUpper(), r.integer(QStringLiteral("XSW")));
              return QVariant(scale);
          }).toHash())
    {
    }
    QString rounded(const QString &column, const QString &expr) const
    {
        const auto found = m_scale.constFind(column.toUpper());
        if (found == m_scale.cend())
            return expr;
        return QStringLiteral("round(%1,%2)").arg(expr).arg(found->toInt());
    }
    // The column moved by a bound change.
    QString moved(const QString &column) const
    {
        return rounded(column, QStringLiteral("coalesce(%1,0)+?").arg(column));
    }
    // WLYE from the four balances, `changed` (one of them, or empty) taken with its bound change.
    QString netBalance(const QString &changed) const
    {
        QStringList terms;
        for (const QString &c : kBalanceColumns)
            terms << (c == changed ? QStringLiteral("(") + moved(c) + QLatin1Char(')')
                                   : QStringLiteral("coalesce(%1,0)").arg(c));
        return rounded(QStringLiteral("WLYE"),
                       terms[0] + QLatin1Char('-') + terms[1] + QLatin1Char('-') + terms[2] + QLatin1Char('+') + terms[3]);
    }

private:
    QVariantHash m_scale;
};

} // namespace

bool UpdatePartnerBalance(Db::Connection &db, const QString &partnerCode, const QString &fieldName, bool add,
                          double amount)
{
    if (!kBalanceColumns.contains(fieldName))
        throw std::invalid_argument("partner balance: invalid column " + fieldName.toStdString());
    if (amount == 0)
        return false;
    const auto update = PartnerBalanceUpdate(db, partnerCode, fieldName, add, amount);
    return db.exec(update.first, update.second) > 0;
}

QPair<QString, QVariantList> PartnerBalanceUpdate(Db::Connection &db, const QString &partnerCode, const QString &fieldName,
                                                  bool add, double amount)
{
    if (!kBalanceColumns.contains(fieldName))
        throw std::invalid_argument("partner balance: invalid column " + fieldName.toStdString());
    const double change = add ? amount : -amount;
    const Stored stored(db);
    // SET expressions see the row as it was, so WLYE takes the changed balance with its change.
    return {QStringLiteral("update BM_WLDW set %1=%2,WLYE=%3 where BM=?")
                .arg(fieldName, stored.moved(fieldName), stored.netBalance(fieldName)),
            {change, change, partnerCode}};
}

bool UpdatePartnerBalance(const QString &partnerCode, const QString &fieldName, bool add, double amount)
{
    return UpdatePartnerBalance(FormDM->MainConnection, partnerCode, fieldName, add, amount);
}

struct MemberSaleUpdate::Returned {
    bool found = false;
    QString who;
    double points = 0, redeemed = 0, written = 0;
    bool pointsNull = true, writtenNull = true, levels = false;
    bool read = false; ///< the update has answered
};

bool MemberSaleUpdate::Queueable(const Db::Connection &db, const MemberSale &sale, int mode)
{
    return !(sale.DXJF > 0 || (sale.CZJE > 0 && mode == 1) || db.transactionDepth() == 0);
}

MemberSaleUpdate::MemberSaleUpdate(Db::Connection &db, const QString &partnerCode, const MemberSale &sale, int mode)
    : m_db(db), m_partnerCode(partnerCode), m_sale(sale), m_mode(mode), m_row(std::make_shared<Returned>())
{
    const double sign = mode != 0 ? 1 : -1;
    // The remaining points go with the same write, rounded by the database; where its rounding
    // differs from ours (a half in binary, a value out of range) a second write stores ours.
    const int pointsDecimals = FormDM->GlobalSettings.PointsDecimals;
    m_leftInWrite = pointsDecimals >= 0 && pointsDecimals <= 4;
    // The statement's text depends on the mode and the points' decimals only: built once of each.
    const QString key = QStringLiteral("member after sale|") + QLatin1Char(mode != 0 ? '1' : '0') + QLatin1Char('|')
                        + QString::number(m_leftInWrite ? pointsDecimals : -1);
    const QString sql = db.kept(key, [&] {
                              const Stored stored(db);
                              QString text = QStringLiteral("update BM_WLDW set LJXF=%1,LJJF=%2,DXJF=%3")
                                                 .arg(stored.moved(QStringLiteral("LJXF")), stored.moved(QStringLiteral("LJJF")),
                                                      stored.moved(QStringLiteral("DXJF")));
                              if (mode != 0)
                                  text += QStringLiteral(",ZJXFRQ=?");
                              if (m_leftInWrite) {
                                  const QString difference = QLatin1Char('(') + stored.moved(QStringLiteral("LJJF"))
                                                             + QStringLiteral(")-(") + stored.moved(QStringLiteral("DXJF"))
                                                             + QLatin1Char(')');
                                  text += QStringLiteral(",SYJF=round(%1,%2)")
                                              .arg(db.kind() == Db::Kind::PostgreSQL
                                                       ? QStringLiteral("cast(%1 as numeric)").arg(difference)
                                                       : difference)
                                              .arg(pointsDecimals);
                              }
                              return QVariant(text + QStringLiteral(" where BM=? and DWLX=3 returning BM,MC,LJJF,DXJF,SYJF,SJ_FLAG"));
                          }).toString();
    Db::Params params{sign * sale.YJS, sign * sale.BCJF, sign * sale.DXJF};
    if (mode != 0)
        params << QVariant(FormDM->WorkDate.startOfDay());
    if (m_leftInWrite)
        params << sign * sale.BCJF << sign * sale.DXJF;
    params << partnerCode;
    // The write locks the row, so what it returns includes every audit committed before.
    db.scanDeferred(sql, params, [row = m_row](const Db::RawRow &r) {
        row->found = true;
        row->who = r.text(1) + QLatin1Char('(') + r.text(0) + QLatin1Char(')');
        row->points = r.number(2);
        row->pointsNull = r.isNull(2);
        row->redeemed = r.number(3);
        row->written = r.number(4);
        row->writtenNull = r.isNull(4);
        row->levels = r.text(5).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }, [row = m_row] { row->read = true; });
}

bool MemberSaleUpdate::finish()
{
    Db::Connection &db = m_db;
    const QString &partnerCode = m_partnerCode;
    const MemberSale &sale = m_sale;
    const int mode = m_mode;
    const double sign = mode != 0 ? 1 : -1;
    const int pointsDecimals = FormDM->GlobalSettings.PointsDecimals;
    const bool leftInWrite = m_leftInWrite;
    if (!m_row->read)
        db.sendDeferred(); // the update, unless a statement since has taken it along
    const Returned &row = *m_row;
    if (!row.found)
        return false;
    const double points = row.points;
    const double left = RoundTo(pointsDecimals, QString(), points - row.redeemed);
    if (sale.DXJF > 0 && left < 0)
        throw Db::Error(row.who + QStringLiteral("没有足够的[剩余积分]兑现！"));
    if (!leftInWrite || row.writtenNull || row.written != left || std::signbit(row.written))
        db.execDeferred(QStringLiteral("update BM_WLDW set SYJF=? where BM=?"), {left, partnerCode});

    if (!row.pointsNull && row.levels) {
        // The level whose range [SX, XX) holds the points; XX 0 is open-ended.
        const Db::Row level = db.first(
            db.dialect().limit(QStringLiteral("select BM,JG,ZK from BM_HYJB where SX+XX>0 and SX<=? and (XX>? or XX=0) "
                                              "order by BM"),
                               1),
            {points, points});
        if (level.count() > 0)
            db.execDeferred(QStringLiteral("update BM_WLDW set HYJB=?,SYJG=?,SYZK=? where BM=?"),
                            {level.value(QStringLiteral("BM")), level.value(QStringLiteral("JG")), level.value(QStringLiteral("ZK")),
                             partnerCode});
    }

    if (sale.CZJE > 0) {
        const double paid = sign * sale.CZJE;
        const Stored stored(db);
        db.exec(QStringLiteral("update BM_WLDW set CARD_XF=%1,CARD_YE=%2,YUSYE=%3,WLYE=%4 where BM=?")
                    .arg(stored.moved(QStringLiteral("CARD_XF")), stored.moved(QStringLiteral("CARD_YE")),
                         stored.moved(QStringLiteral("YUSYE")), stored.netBalance(QStringLiteral("YUSYE"))),
                {paid, -paid, -paid, -paid, partnerCode});
        if (mode == 1
            && db.scalar(QStringLiteral("select CARD_YE from BM_WLDW where BM=?"), {partnerCode}).toDouble() < 0)
            throw Db::Error(row.who + QStringLiteral("的卡中没有足够的金额支付！"));
    }
    return true;
}


bool UpdateMemberAfterSale(Db::Connection &db, const QString &partnerCode, const MemberSale &sale, int mode)
{
    // A savepoint inside the caller's transaction where a shortage can refuse the sale, so that
    // the refusal takes back what was changed here; a transaction of its own outside one.
    std::optional<Db::Transaction> tx;
    if (!MemberSaleUpdate::Queueable(db, sale, mode))
        tx.emplace(db);
    const bool found = MemberSaleUpdate(db, partnerCode, sale, mode).finish();
    if (tx)
        tx->commit();
    return found;
}

bool UpdateMemberAfterSale(const QString &partnerCode, const MemberSale &sale, int mode)
{
    return UpdateMemberAfterSale(FormDM->MainConnection, partnerCode, sale, mode);
}

} // namespace DMForm
