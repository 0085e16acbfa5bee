#include "VoucherStore.h"

#include "Database.h"

namespace VoucherStore {

namespace {

const QString kHeaderColumns = QStringLiteral("ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,DJMC,DJID,PZH,SH,SSNY");
const QString kLineColumns =
    QStringLiteral("ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE,DWBM,BMBM,YGBM,CKBM");

QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QVariantList headerValues(const Header &h)
{
    return {h.id,
            QDateTime(h.date, QTime(0, 0)),
            h.word,
            h.attachments,
            h.maker,
            h.auditor,
            h.kind,
            textOrNull(h.sourceName),
            textOrNull(h.sourceId),
            textOrNull(h.machineNumber),
            h.audited ? QStringLiteral("T") : QStringLiteral("F"),
            textOrNull(h.closingPeriod)};
}

QVariantList lineValues(const Line &l)
{
    return {l.id,
            l.xh,
            l.summary,
            textOrNull(l.account.km1),
            textOrNull(l.account.km2),
            textOrNull(l.account.km3),
            textOrNull(l.account.code),
            l.account.fullName,
            l.debit.toDouble(),
            l.credit.toDouble(),
            textOrNull(l.partner),
            textOrNull(l.department),
            textOrNull(l.employee),
            textOrNull(l.warehouse)};
}

// The server kind: one insert over unnest of one array per column.
void writeArrays(Db::Connection &db, const QString &table, const QString &columns, const QStringList &types,
                 const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return;
    const int n = int(types.size());
    std::vector<QVariantList> arrays(static_cast<size_t>(n));
    for (const QVariantList &r : rows)
        for (int c = 0; c < n; ++c)
            arrays[size_t(c)] << r.at(c);
    QStringList casts;
    Db::Params params;
    for (int c = 0; c < n; ++c) {
        casts << QStringLiteral("?::") + types[c] + QStringLiteral("[]");
        params << Db::arrayText(arrays[size_t(c)]);
    }
    db.exec(QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") select * from unnest(")
                + casts.join(QLatin1Char(',')) + QStringLiteral(")"),
            params);
}

void writeRows(Db::Connection &db, const QString &table, const QString &columns, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return;
    const int n = int(columns.count(QLatin1Char(',')) + 1);
    const QString sql = QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") values(")
                        + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")");
    for (const QVariantList &r : rows)
        db.exec(sql, r);
}

} // namespace

QString GeneratedCondition() { return QStringLiteral("DJLX not in ('SG','JZ','JTGZ','ZFGZ')"); }

QString OperatorSuffix(const QString &operatorCode) { return operatorCode.right(4); }

QString NumberPrefix(const QDate &date, const QString &operatorCode, int kindDigit)
{
    return date.toString(QStringLiteral("yyyyMMdd")).right(6) + OperatorSuffix(operatorCode) + QString::number(kindDigit);
}

int LastSerial(Db::Connection &db, const QString &prefix)
{
    const QString last =
        db.scalar(QStringLiteral("select max(PZH) from JZPZ_ZB where PZH like ?"), {Db::escapeLike(prefix) + QLatin1Char('%')})
            .toString();
    return last.isEmpty() ? 0 : last.right(5).toInt();
}

QString MachineNumber(const QString &prefix, int serial)
{
    if (serial > 99999)
        throw Db::Error(QStringLiteral("凭证号[") + prefix + QStringLiteral("]的流水号已超过99999！"));
    return prefix + (QStringLiteral("00000") + QString::number(serial)).right(5);
}

QString NextMachineNumber(Db::Connection &db, const QDate &date, const QString &operatorCode, int kindDigit)
{
    const QString prefix = NumberPrefix(date, operatorCode, kindDigit);
    return MachineNumber(prefix, LastSerial(db, prefix) + 1);
}

QString ClosingPeriodText(int year, int month) { return QString::number(year) + QString::number(month); }

QDate LastGenerationDate(Db::Connection &db)
{
    return Db::toDate(db.scalar(QStringLiteral("select max(RQ) from JZPZ_ZB where ") + GeneratedCondition()));
}

Account Account::FromPath(const QString &path, const QString &fullName)
{
    const QStringList codes = path.split(QLatin1Char(','), Qt::SkipEmptyParts);
    Account a;
    a.km1 = codes.value(0).trimmed();
    a.km2 = codes.value(1).trimmed();
    a.km3 = codes.value(2).trimmed();
    a.code = !a.km3.isEmpty() ? a.km3 : !a.km2.isEmpty() ? a.km2 : a.km1;
    a.fullName = fullName;
    return a;
}

int Account::depth() const { return !km3.isEmpty() ? 3 : !km2.isEmpty() ? 2 : km1.isEmpty() ? 0 : 1; }

Account Account::withItem(const QString &itemCode, const QString &itemName) const
{
    Account a = *this;
    a.code = code + itemCode;
    if (depth() == 1)
        a.km2 = a.code;
    else if (depth() == 2)
        a.km3 = a.code;
    a.fullName = fullName + QStringLiteral(" - ") + itemName + QStringLiteral("(") + itemCode + QStringLiteral(")");
    return a;
}

void Write(Db::Connection &db, const std::vector<Header> &headers, const std::vector<Line> &lines)
{
    std::vector<QVariantList> h, l;
    h.reserve(headers.size());
    l.reserve(lines.size());
    for (const Header &x : headers)
        h.push_back(headerValues(x));
    for (const Line &x : lines)
        l.push_back(lineValues(x));
    if (db.kind() == Db::Kind::PostgreSQL) {
        writeArrays(db, QStringLiteral("JZPZ_ZB"), kHeaderColumns,
                    {QStringLiteral("text"), QStringLiteral("timestamp"), QStringLiteral("text"), QStringLiteral("int"),
                     QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"),
                     QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text")},
                    h);
        writeArrays(db, QStringLiteral("JZPZ_MX"), kLineColumns,
                    {QStringLiteral("text"), QStringLiteral("int"), QStringLiteral("text"), QStringLiteral("text"),
                     QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text"),
                     QStringLiteral("numeric"), QStringLiteral("numeric"), QStringLiteral("text"), QStringLiteral("text"),
                     QStringLiteral("text"), QStringLiteral("text")},
                    l);
    } else {
        writeRows(db, QStringLiteral("JZPZ_ZB"), kHeaderColumns, h);
        writeRows(db, QStringLiteral("JZPZ_MX"), kLineColumns, l);
    }
}

void Delete(Db::Connection &db, const QString &id)
{
    Db::Transaction tx(db);
    db.exec(QStringLiteral("delete from JZPZ_MX where ID=?"), {id});
    db.exec(QStringLiteral("delete from JZPZ_ZB where ID=?"), {id});
    tx.commit();
}

} // namespace VoucherStore
