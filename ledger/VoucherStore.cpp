#include "VoucherStore.h"

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

#include <algorithm>

namespace VoucherStore {

namespace {

const QString kHeaderColumns = QStringLiteral("ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,DJMC,DJID,PZH,SH,SSNY");
const QString kLineColumns =
    QStringLiteral("ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE,DWBM,BMBM,YGBM,CKBM");

QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant amountOrNull(const std::optional<Decimal> &d) { return d ? QVariant(d->toDouble()) : QVariant(); }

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
            FittedFullName(l.account.fullName),
            amountOrNull(l.debit),
            amountOrNull(l.credit),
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
    ExecSetStatement(db, QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") select * from unnest(")
                             + casts.join(QLatin1Char(',')) + QStringLiteral(")"),
                     params);
}

void writeRows(Db::Connection &db, const QString &table, const QString &columns, const std::vector<QVariantList> &rows)
{
    const int n = int(columns.count(QLatin1Char(',')) + 1);
    RunForEachRow(db,
                  QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") values(")
                      + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")"),
                  rows);
}

} // namespace

// The file kind steps one prepared statement per row on the connection's own SQLite handle,
// inside the caller's transaction: binding through Qt costs more per value than SQLite's work.
int RunForEachRow(Db::Connection &db, const QString &sql, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return 0;
    sqlite3 *native = db.kind() == Db::Kind::SQLite ? static_cast<sqlite3 *>(db.handle()) : nullptr;
    int changed = 0;
    if (!native) {
        for (const QVariantList &r : rows)
            changed += db.exec(sql, r);
        return changed;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const auto fail = [native, &sql]() { return Db::Error(QString::fromUtf8(sqlite3_errmsg(native)), sql); };
    if (sqlite3_prepare_v2(native, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw fail();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    const int n = sqlite3_bind_parameter_count(statement);
    // The texts of a column repeat from row to row (the summary, the maker, the kind): each
    // column keeps the last text with its UTF-8 form, which stays alive while it is bound.
    std::vector<QString> lastText(static_cast<size_t>(n));
    std::vector<QByteArray> lastBytes(static_cast<size_t>(n));
    for (const QVariantList &r : rows) {
        for (int c = 0; c < n && c < r.size(); ++c) {
            const QVariant &v = r.at(c);
            if (!v.isValid() || v.isNull()) {
                sqlite3_bind_null(statement, c + 1);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement, c + 1, v.toDouble());
            } else if (v.typeId() == QMetaType::Int) {
                sqlite3_bind_int(statement, c + 1, v.toInt());
            } else {
                const QString t = v.typeId() == QMetaType::QDateTime ? Db::dateTimeText(v.toDateTime()) : v.toString();
                const size_t k = static_cast<size_t>(c);
                if (!t.isSharedWith(lastText[k]) && t != lastText[k]) {
                    lastText[k] = t;
                    lastBytes[k] = t.toUtf8();
                }
                sqlite3_bind_text(statement, c + 1, lastBytes[k].constData(), int(lastBytes[k].size()), SQLITE_STATIC);
            }
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            throw fail();
        changed += sqlite3_changes(native);
    }
    return changed;
}

int ExecSetStatement(Db::Connection &db, const QString &sql, const Db::Params &params)
{
    PGconn *native = db.kind() == Db::Kind::PostgreSQL ? static_cast<PGconn *>(db.handle()) : nullptr;
    if (!native)
        return db.exec(sql, params);
    // "?" marks become $1, $2 ...; the statements of this path carry no "?" of their own.
    QString text;
    int next = 0;
    for (const QChar ch : sql)
        if (ch == QLatin1Char('?'))
            text += QLatin1Char('$') + QString::number(++next);
        else
            text += ch;
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    for (const QVariant &v : params)
        values.push_back(v.toString().toUtf8());
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    PGresult *result = PQexecParams(native, text.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                    nullptr, 0);
    const std::unique_ptr<PGresult, void (*)(PGresult *)> owned(result, PQclear);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Db::Error(QString::fromUtf8(PQresultErrorMessage(result)).trimmed(), sql);
    return QByteArray(PQcmdTuples(result)).toInt();
}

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

QString FittedFullName(const QString &name) { return name.left(kFullNameWidth); }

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
    a.fullName = FittedFullName(fullName + QStringLiteral(" - ") + itemName + QStringLiteral("(") + itemCode + QStringLiteral(")"));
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
