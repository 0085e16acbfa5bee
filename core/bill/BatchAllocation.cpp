#include "BatchAllocation.h"

#include "Database.h"

#include <algorithm>

namespace BatchAllocation {

void Order(QList<Batch> &batches, Policy policy)
{
    const bool largerFirst = policy == Policy::FirstExpiry;
    std::stable_sort(batches.begin(), batches.end(), [largerFirst](const Batch &a, const Batch &b) {
        if (a.expires.isValid() != b.expires.isValid())
            return !a.expires.isValid();
        if (a.expires != b.expires)
            return a.expires < b.expires;
        if (a.batch != b.batch)
            return a.batch < b.batch;
        return largerFirst && a.onHand > b.onHand;
    });
}

namespace {
QList<Batch> candidates(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch,
                        const QString &onlyWarehouse, Policy policy, bool onSale)
{
    QString sql = QStringLiteral("select * from KC_KCDTB where BMBM=? and YPBM=? and KYSL>0 and (YDSL=0 or YDSL is null)");
    if (onSale)
        sql += QStringLiteral(" and (ZT=0 or ZT is null)");
    Db::Params params{department, drug};
    if (!onlyBatch.isEmpty()) {
        sql += QStringLiteral(" and SCPH=?");
        params << onlyBatch;
    }
    if (!onlyWarehouse.isEmpty()) {
        sql += QStringLiteral(" and CKBM=?");
        params << onlyWarehouse;
    }
    QList<Batch> batches;
    db.forEach(sql, params, [&batches](const Db::Row &r) {
        Batch b;
        b.warehouseCode = r.text(QStringLiteral("CKBM"));
        b.warehouseName = r.text(QStringLiteral("CKMC"));
        b.batch = r.text(QStringLiteral("SCPH"));
        b.made = r.dateTime(QStringLiteral("SCRQ"));
        b.expires = r.dateTime(QStringLiteral("YXQZ"));
        b.location = r.text(QStringLiteral("HWBH"));
        b.available = Decimal::fromVariant(r.value(QStringLiteral("KYSL")));
        b.onHand = Decimal::fromVariant(r.value(QStringLiteral("KCSL")));
        b.cost = Decimal::fromVariant(r.value(QStringLiteral("CBJJ")));
        b.shelfLife = r.integer(QStringLiteral("YXQX"));
        batches << b;
    });
    Order(batches, policy);
    return batches;
}
} // namespace

QList<Batch> Candidates(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch,
                        const QString &onlyWarehouse, Policy policy)
{
    return candidates(db, department, drug, onlyBatch, onlyWarehouse, policy, false);
}

QList<Batch> SaleCandidates(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch,
                            Policy policy)
{
    return candidates(db, department, drug, onlyBatch, {}, policy, true);
}

QList<Share> Spread(const QList<Batch> &batches, Decimal quantity, const QString &preferred)
{
    QList<Share> shares;
    if (quantity <= Decimal())
        return shares;
    if (!preferred.isEmpty())
        for (int i = 0; i < batches.size(); ++i)
            if (batches[i].batch == preferred && batches[i].available >= quantity) {
                shares << Share{i, quantity};
                return shares;
            }
    Decimal rest = quantity;
    for (int i = 0; i < batches.size() && rest > Decimal(); ++i) {
        if (batches[i].available <= Decimal())
            continue;
        const Decimal take = std::min(rest, batches[i].available);
        shares << Share{i, take};
        rest -= take;
    }
    if (rest > Decimal())
        shares << Share{-1, rest};
    return shares;
}

} // namespace BatchAllocation
