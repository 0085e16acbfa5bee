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

QString insertOf(const QString &table, const QString &columns)
{
    const int n = int(columns.count(QLatin1Char(',')) + 1);
    return QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") values(")
           + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")");
}

// One statement of the file kind prepared on the connection's own SQLite handle and stepped per
// row, inside the caller's transaction: binding through Qt costs more per value than SQLite's work.
class NativeRows {
public:
    NativeRows(Db::Connection &db, const QString &sql)
        : m_db(static_cast<sqlite3 *>(db.handle())), m_sql(sql), m_statement(nullptr, sqlite3_finalize)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            throw failure();
        m_statement.reset(statement);
        const int n = sqlite3_bind_parameter_count(statement);
        m_lastText.resize(size_t(n));
        m_lastBytes.resize(size_t(n));
    }
    int parameters() const { return int(m_lastText.size()); }

    // Columns count from 0.
    void null(int c) { sqlite3_bind_null(m_statement.get(), c + 1); }
    void number(int c, double v) { sqlite3_bind_double(m_statement.get(), c + 1, v); }
    void integer(int c, int v) { sqlite3_bind_int(m_statement.get(), c + 1, v); }
    void number(int c, const std::optional<Decimal> &v) { v ? number(c, v->toDouble()) : null(c); }
    /// The texts of a column repeat from row to row (the summary, the maker, the kind): each
    /// column keeps the last text with its UTF-8 form, which stays alive while it is bound.
    void text(int c, const QString &t)
    {
        const size_t k = size_t(c);
        if (!t.isSharedWith(m_lastText[k]) && t != m_lastText[k]) {
            m_lastText[k] = t;
            m_lastBytes[k] = t.toUtf8();
        }
        sqlite3_bind_text(m_statement.get(), c + 1, m_lastBytes[k].constData(), int(m_lastBytes[k].size()), SQLITE_STATIC);
    }
    void textOrNull(int c, const QString &t) { t.isEmpty() ? null(c) : text(c, t); }
    void value(int c, const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            null(c);
        else if (v.typeId() == QMetaType::Double)
            number(c, v.toDouble());
        else if (v.typeId() == QMetaType::Int)
            integer(c, v.toInt());
        else
            text(c, v.typeId() == QMetaType::QDateTime ? Db::dateTimeText(v.toDateTime()) : v.toString());
    }
    /// Runs the statement with the values bound; the rows it changed.
    int step()
    {
        const int rc = sqlite3_step(m_statement.get());
        sqlite3_reset(m_statement.get());
        if (rc != SQLITE_DONE)
            throw failure();
        return sqlite3_changes(m_db);
    }

private:
    Db::Error failure() const { return Db::Error(QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql); }
    sqlite3 *m_db;
    QString m_sql;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> m_statement;
    std::vector<QString> m_lastText;
    std::vector<QByteArray> m_lastBytes;
};

// The file kind binds the fields themselves, without a list of values a row.
void writeNative(Db::Connection &db, const std::vector<Header> &headers, const std::vector<Line> &lines)
{
    if (!headers.empty()) {
        NativeRows h(db, insertOf(QStringLiteral("JZPZ_ZB"), kHeaderColumns));
        QDate day;
        QString dayText;
        for (const Header &x : headers) {
            if (x.date != day || dayText.isNull()) {
                day = x.date;
                dayText = Db::dateTimeText(QDateTime(x.date, QTime(0, 0)));
            }
            h.text(0, x.id);
            h.text(1, dayText);
            h.text(2, x.word);
            h.integer(3, x.attachments);
            h.text(4, x.maker);
            h.text(5, x.auditor);
            h.text(6, x.kind);
            h.textOrNull(7, x.sourceName);
            h.textOrNull(8, x.sourceId);
            h.textOrNull(9, x.machineNumber);
            h.text(10, x.audited ? QStringLiteral("T") : QStringLiteral("F"));
            h.textOrNull(11, x.closingPeriod);
            h.step();
        }
    }
    if (!lines.empty()) {
        NativeRows l(db, insertOf(QStringLiteral("JZPZ_MX"), kLineColumns));
        for (const Line &x : lines) {
            l.text(0, x.id);
            l.integer(1, x.xh);
            l.text(2, x.summary);
            l.textOrNull(3, x.account.km1);
            l.textOrNull(4, x.account.km2);
            l.textOrNull(5, x.account.km3);
            l.textOrNull(6, x.account.code);
            l.text(7, FittedFullName(x.account.fullName));
            l.number(8, x.debit);
            l.number(9, x.credit);
            l.textOrNull(10, x.partner);
            l.textOrNull(11, x.department);
            l.textOrNull(12, x.employee);
            l.textOrNull(13, x.warehouse);
            l.step();
        }
    }
}

} // namespace

int RunForEachRow(Db::Connection &db, const QString &sql, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return 0;
    int changed = 0;
    if (db.kind() != Db::Kind::SQLite) {
        for (const QVariantList &r : rows)
            changed += db.exec(sql, r);
        return changed;
    }
    NativeRows statement(db, sql);
    const int n = statement.parameters();
    for (const QVariantList &r : rows) {
        for (int c = 0; c < n && c < r.size(); ++c)
            statement.value(c, r.at(c));
        changed += statement.step();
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
    if (db.kind() != Db::Kind::PostgreSQL) {
        writeNative(db, headers, lines);
        return;
    }
    std::vector<QVariantList> h, l;
    h.reserve(headers.size());
    l.reserve(lines.size());
    for (const Header &x : headers)
        h.push_back(headerValues(x));
    for (const Line &x : lines)
        l.push_back(lineValues(x));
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
}

void Delete(Db::Connection &db, const QString &id)
{
    Db::Transaction tx(db);
    db.exec(QStringLiteral("delete from JZPZ_MX where ID=?"), {id});
    db.exec(QStringLiteral("delete from JZPZ_ZB where ID=?"), {id});
    tx.commit();
}

} // namespace VoucherStore
