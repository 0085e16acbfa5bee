/*
 * Finds the stock rows that can supply a drug, sorts them and spreads a quantity over them. Rows
 * arrive by a direct query on KC_KCDTB or as JSON text in a column of a larger statement; batchOf
 * reads both and Order sorts both. Spread answers with indexes into the sorted list, so that list
 * must not change while its shares are in use. The queries share the filter of candidateCondition,
 * which keeps StoppedFromSale in step with the sale candidates.
 */
#include "BatchAllocation.h"

#include "Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace BatchAllocation {

// With FirstExpiry, a batch A holding 5, the same batch and expiry holding 9, and a row without
// expiry come out as the empty one, then 9, then 5; ExpiryThenBatch leaves 5 before 9, as they
// were read.
void Order(QList<Batch> &batches, Policy policy)
{
    const bool largerFirst = policy == Policy::FirstExpiry;
    std::stable_sort(batches.begin(), batches.end(), [largerFirst](const Batch &a, const Batch &b) {
        // Settles empty against filled dates first, so the next test sees two valid dates or two
        // empty ones, which are equal and fall through to the batch number.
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

// The stock rows a batch may be taken from: available, not reserved and, for a sale, not stopped.
QString candidateCondition(const QString &alias, bool onSale, const QString &department = QStringLiteral("?"),
                           const QString &drug = QStringLiteral("?"))
{
    // With the default placeholders the department is bound first and the drug second; callers
    // append their own parameters after these two.
    QString sql = QStringLiteral("%1BMBM=%2 and %1YPBM=%3 and %1KYSL>0 and (%1YDSL=0 or %1YDSL is null)");
    if (onSale)
        sql += QStringLiteral(" and (%1ZT=0 or %1ZT is null)");
    return sql.arg(alias, department, drug);
}

Batch batchOf(const Db::Row &r)
{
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
    return b;
}

// The stock row's columns in SaleCandidatesColumn, each as its text, then the warehouse's location.
const char *const kColumnFields[] = {"CKBM", "CKMC", "SCPH", "SCRQ", "YXQZ", "HWBH", "KYSL", "KCSL", "CBJJ", "YXQX"};

QList<Batch> candidates(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch,
                        const QString &onlyWarehouse, Policy policy, bool onSale)
{
    QString sql = QStringLiteral("select * from KC_KCDTB where ") + candidateCondition(QString(), onSale);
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
    db.forEach(sql, params, [&batches](const Db::Row &r) { batches << batchOf(r); });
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

bool StoppedFromSale(Db::Connection &db, const QString &department, const QString &drug, const QString &onlyBatch)
{
    // Starts from the filter without the stop test and then demands ZT=1, so it counts rows that
    // nothing but the stop keeps from sale.
    QString sql = QStringLiteral("select count(*) from KC_KCDTB where ") + candidateCondition(QString(), false)
                  + QStringLiteral(" and ZT=1");
    Db::Params params{department, drug};
    if (!onlyBatch.isEmpty()) {
        sql += QStringLiteral(" and SCPH=?");
        params << onlyBatch;
    }
    return db.scalar(sql, params).toInt() > 0;
}

QString SaleCandidatesColumn(const QString &department, const QString &drug)
{
    QStringList values;
    // Each value is cast to text because the reader takes JSON strings; a JSON number would come
    // back from toString() as an empty string.
    for (const char *c : kColumnFields)
        values << QStringLiteral("cast(K.%1 as text)").arg(QLatin1String(c));
    // This eleventh value follows the ten of kColumnFields, and SaleCandidatesOf reads it by that
    // position. The limit is needed because a subquery used as a value may return one row at most.
    values << QStringLiteral("(select H.HWBH from YP_HWBH H where H.BMBM=K.BMBM and H.CKBM=K.CKBM and H.YPBM=K.YPBM limit 1)");
    return QStringLiteral("(select cast(json_agg(json_build_array(%1)) as text) from KC_KCDTB K where %2)")
        .arg(values.join(QLatin1Char(',')), candidateCondition(QStringLiteral("K."), true, department, drug));
}

QList<Batch> SaleCandidatesOf(const QVariant &column, Policy policy)
{
    QList<Batch> batches;
    // json_agg over no rows yields null, so null means no candidates.
    if (column.isNull())
        return batches;
    const QJsonArray rows = QJsonDocument::fromJson(column.toString().toUtf8()).array();
    constexpr int kFields = int(std::size(kColumnFields));
    // Each row goes through the same reading as a row of the stock table.
    QSqlRecord record;
    for (const char *c : kColumnFields)
        record.append(QSqlField(QLatin1String(c), QMetaType(QMetaType::QString)));
    for (const QJsonValue &value : rows) {
        const QJsonArray fields = value.toArray();
        for (int i = 0; i < kFields; ++i)
            record.setValue(i, fields.at(i).isNull() ? QVariant() : QVariant(fields.at(i).toString()));
        Batch b = batchOf(Db::Row(record));
        const QJsonValue location = fields.at(kFields);
        // A null location becomes an empty but set string, which tells "read, none found" from
        // "not read".
        b.warehouseLocation = location.isNull() ? QString() : location.toString();
        batches << b;
    }
    Order(batches, policy);
    return batches;
}

// Available 3 and 5 with quantity 10 give the shares (0, 3), (1, 5) and (-1, 2).
QList<Share> Spread(const QList<Batch> &batches, Decimal quantity, const QString &preferred)
{
    QList<Share> shares;
    if (quantity <= Decimal())
        return shares;
    // Rows are tried singly and not summed: if two rows of the preferred batch hold 4 each and 6
    // are needed, neither covers it and the normal order applies.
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
