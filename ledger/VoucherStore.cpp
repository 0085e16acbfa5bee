/*
 * Writes, numbers and deletes the vouchers in JZPZ_ZB and JZPZ_MX, and holds the account paths
 * their lines use. One field list per table feeds either of two sinks: PostgreSQL gets the rows
 * turned into one array per column and a single insert, the file kind one prepared SQLite
 * statement stepped for each row. A machine number is a prefix from date, operator and kind digit
 * plus a five-digit serial that continues from the highest one stored. Write opens no transaction,
 * so its caller has to hold one if headers and lines are to appear together.
 */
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

// The positions in these two lists are shared by headerFields and lineFields and by the type lists
// in Write; a new column has to be added at the same place in all of them.
const QString kHeaderColumns = QStringLiteral("ID,RQ,PZZ,FJS,ZDR,SHR,DJLX,DJMC,DJID,PZH,SH,SSNY");
const QString kLineColumns =
    QStringLiteral("ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE,DWBM,BMBM,YGBM,CKBM");

// The values of a header and of a line in the order of kHeaderColumns and kLineColumns, handed to
// a sink (a list of variants for the server kind, the file kind's statement): empty optional texts
// and amounts stay null.
template <class Sink>
void headerFields(const Header &h, Sink &s)
{
    // Call the sink in index order without gaps: NativeRows binds by the index, but VariantSink
    // ignores it and simply appends.
    s.text(0, h.id);
    s.day(1, h.date);
    s.text(2, h.word);
    s.integer(3, h.attachments);
    s.text(4, h.maker);
    s.text(5, h.auditor);
    s.text(6, h.kind);
    s.textOrNull(7, h.sourceName);
    s.textOrNull(8, h.sourceId);
    s.textOrNull(9, h.machineNumber);
    s.text(10, h.audited ? QStringLiteral("T") : QStringLiteral("F"));
    s.textOrNull(11, h.closingPeriod);
}

template <class Sink>
void lineFields(const Line &l, Sink &s)
{
    s.text(0, l.id);
    s.integer(1, l.xh);
    s.text(2, l.summary);
    s.textOrNull(3, l.account.km1);
    s.textOrNull(4, l.account.km2);
    s.textOrNull(5, l.account.km3);
    s.textOrNull(6, l.account.code);
    // Fitted here as well because FromPath takes the full name uncut; a name already fitted by
    // withItem passes unchanged.
    s.text(7, FittedFullName(l.account.fullName));
    s.amount(8, l.debit);
    s.amount(9, l.credit);
    s.textOrNull(10, l.partner);
    s.textOrNull(11, l.department);
    s.textOrNull(12, l.employee);
    s.textOrNull(13, l.warehouse);
}

// Collects one row as variants. An invalid QVariant stands for SQL null, so an empty optional text
// doesn't become an empty string.
struct VariantSink {
    QVariantList values;
    void text(int, const QString &t) { values << t; }
    void textOrNull(int, const QString &t) { values << (t.isEmpty() ? QVariant() : QVariant(t)); }
    void integer(int, int v) { values << v; }
    void amount(int, const std::optional<Decimal> &d) { values << (d ? QVariant(d->toDouble()) : QVariant()); }
    void day(int, const QDate &d) { values << QDateTime(d, QTime(0, 0)); }
};

template <class Row, class Fields>
std::vector<QVariantList> variantRows(const std::vector<Row> &rows, Fields fields)
{
    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (const Row &r : rows) {
        VariantSink sink;
        fields(r, sink);
        out.push_back(std::move(sink.values));
    }
    return out;
}

// The server kind: one insert over unnest of one array per column.
void writeArrays(Db::Connection &db, const QString &table, const QString &columns, const QStringList &types,
                 const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return;
    // The number of types sets the number of columns, and `r.at(c)` requires every row to have at
    // least that many values.
    const int n = int(types.size());
    std::vector<QVariantList> arrays(static_cast<size_t>(n));
    // Turns rows into columns: two rows (a, 1) and (b, 2) become the arrays [a, b] and [1, 2].
    // unnest pairs them up again by position, so the statement has one parameter per column
    // however many rows there are.
    for (const QVariantList &r : rows)
        for (int c = 0; c < n; ++c)
            arrays[size_t(c)] << r.at(c);
    QStringList casts;
    Db::Params params;
    for (int c = 0; c < n; ++c) {
        // The cast gives the server the element type, as ExecSetStatement sends its parameters as
        // text without declaring types.
        casts << QStringLiteral("?::") + types[c] + QStringLiteral("[]");
        params << Db::arrayText(arrays[size_t(c)]);
    }
    ExecSetStatement(db, QStringLiteral("insert into ") + table + QStringLiteral("(") + columns + QStringLiteral(") select * from unnest(")
                             + casts.join(QLatin1Char(',')) + QStringLiteral(")"),
                     params);
}

QString insertOf(const QString &table, const QString &columns)
{
    // One mark per column, counted by the commas: 12 columns have 11 commas and give 12 marks. The
    // list must not end in a comma.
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
        // From here the statement is finalized with this object, which must therefore be gone
        // before the connection closes.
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
    // Column numbers count from 0 here, while SQLite numbers its parameters from 1, hence the `c +
    // 1` in the bind calls.
    void amount(int c, const std::optional<Decimal> &v) { v ? number(c, v->toDouble()) : null(c); }
    /// A day at midnight in the stored text; the rows of a run mostly share one.
    void day(int c, const QDate &d)
    {
        // An invalid first date equals the default m_day, so the null text is tested too;
        // otherwise the first call would skip the formatting.
        if (d != m_day || m_dayText.isNull()) {
            m_day = d;
            m_dayText = Db::dateTimeText(QDateTime(d, QTime(0, 0)));
        }
        text(c, m_dayText);
    }
    /// The texts of a column repeat from row to row (the summary, the maker, the kind): each
    /// column keeps the last text with its UTF-8 form, which stays alive while it is bound.
    void text(int c, const QString &t)
    {
        const size_t k = size_t(c);
        // isSharedWith is the cheap test: strings sharing one buffer need no comparison of
        // characters. m_lastText holds a reference to that buffer, so it can't be changed in place
        // behind the cache.
        if (!t.isSharedWith(m_lastText[k]) && t != m_lastText[k]) {
            m_lastText[k] = t;
            m_lastBytes[k] = t.toUtf8();
        }
        // SQLITE_STATIC means SQLite makes no copy and reads m_lastBytes when the statement runs.
        // Replacing those bytes is possible only because the column is bound again right here,
        // before the next step.
        sqlite3_bind_text(m_statement.get(), c + 1, m_lastBytes[k].constData(), int(m_lastBytes[k].size()), SQLITE_STATIC);
    }
    void textOrNull(int c, const QString &t) { t.isEmpty() ? null(c) : text(c, t); }
    // Used by RunForEachRow, whose values carry their type only at run time. Whatever is neither
    // null, double, int nor date-time is bound as its text.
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
        // Reset comes before the result is checked, so the statement is ready again even after an
        // error. It keeps the bound values: a parameter not bound for the next row would still
        // hold this row's value.
        sqlite3_reset(m_statement.get());
        // Only SQLITE_DONE counts as success, so a statement that returns a row ends in the
        // exception too.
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
    QDate m_day;
    QString m_dayText;
};

// The file kind binds the fields themselves, without a list of values a row.
template <class Row, class Fields>
void writeNative(Db::Connection &db, const QString &table, const QString &columns, const std::vector<Row> &rows, Fields fields)
{
    if (rows.empty())
        return;
    NativeRows statement(db, insertOf(table, columns));
    for (const Row &r : rows) {
        fields(r, statement);
        statement.step();
    }
}

} // namespace

// Returns the sum of the rows changed over all runs. The SQL is prepared once for SQLite, while
// other kinds go through `db.exec` row by row. Rows must give their values in the order of the
// marks.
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
    // Other kinds, and a PostgreSQL connection without a native handle, take the ordinary path
    // through `db.exec`.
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
    // Every value travels as text, and a null variant as an empty string, not as SQL null. Nulls
    // inside a column of writeArrays are part of the array text.
    for (const QVariant &v : params)
        values.push_back(v.toString().toUtf8());
    // These pointers lead into `values`, which must stay alive and unchanged until PQexecParams
    // returns.
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    PGresult *result = PQexecParams(native, text.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                    nullptr, 0);
    const std::unique_ptr<PGresult, void (*)(PGresult *)> owned(result, PQclear);
    // libpq reports a null result as a fatal error, so a failure to send the command also reaches
    // the throw below.
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Db::Error(QString::fromUtf8(PQresultErrorMessage(result)).trimmed(), sql);
    // PQcmdTuples gives an empty string for commands that affect no rows by nature, and toInt
    // makes that 0.
    return QByteArray(PQcmdTuples(result)).toInt();
}

// In SQL a null DJLX makes `not in` neither true nor false, so such rows don't match either.
QString GeneratedCondition() { return QStringLiteral("DJLX not in ('SG','JZ','JTGZ','ZFGZ')"); }

QString OperatorSuffix(const QString &operatorCode) { return operatorCode.right(4); }

QString NumberPrefix(const QDate &date, const QString &operatorCode, int kindDigit)
{
    // Six date digits without the century, at most four characters of the operator code, then the
    // kind digit. Operator "000123" with kind digit 2 makes the prefix end in "01232".
    return date.toString(QStringLiteral("yyyyMMdd")).right(6) + OperatorSuffix(operatorCode) + QString::number(kindDigit);
}

int LastSerial(Db::Connection &db, const QString &prefix)
{
    // max compares text, which agrees with the order of the numbers because serials are padded to
    // five digits: "00009" comes before "00010". The prefix is escaped so that only the final `%`
    // acts as a wildcard.
    const QString last =
        db.scalar(QStringLiteral("select max(PZH) from JZPZ_ZB where PZH like ?"), {Db::escapeLike(prefix) + QLatin1Char('%')})
            .toString();
    return last.isEmpty() ? 0 : last.right(5).toInt();
}

QString MachineNumber(const QString &prefix, int serial)
{
    // Checked before padding, since right(5) would cut 100000 to "00000" and give a number that
    // looks valid. Serial 42 becomes "0000042" and then "00042".
    if (serial > 99999)
        throw Db::Error(QStringLiteral("凭证号[") + prefix + QStringLiteral("]的流水号已超过99999！"));
    return prefix + (QStringLiteral("00000") + QString::number(serial)).right(5);
}

// Reserves nothing: until a header with the number is written, a second call returns the same one.
// For a run of vouchers, read LastSerial once and count on with MachineNumber.
QString NextMachineNumber(Db::Connection &db, const QDate &date, const QString &operatorCode, int kindDigit)
{
    const QString prefix = NumberPrefix(date, operatorCode, kindDigit);
    return MachineNumber(prefix, LastSerial(db, prefix) + 1);
}

// The month isn't padded: year 2024 with month 3 gives "20243", with month 12 "202412". Compare
// SSNY only with text made the same way.
QString ClosingPeriodText(int year, int month) { return QString::number(year) + QString::number(month); }

QDate LastGenerationDate(Db::Connection &db)
{
    return Db::toDate(db.scalar(QStringLiteral("select max(RQ) from JZPZ_ZB where ") + GeneratedCondition()));
}

QString FittedFullName(const QString &name) { return name.left(kFullNameWidth); }

Account Account::FromPath(const QString &path, const QString &fullName)
{
    // "101,10102," gives km1 "101", km2 "10102" and an empty km3, so the code is "10102", the
    // deepest level present. Empty parts are skipped, levels that are missing come out empty, and
    // a fourth code is ignored.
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
    // The item code is appended to the deepest code and the result fills the next level: "101"
    // with item "07" gives "10107" as km2. At depth 0 or 3 only `code` changes, and km1 to km3
    // stay as they were.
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
    const auto header = [](const Header &h, auto &sink) { headerFields(h, sink); };
    const auto line = [](const Line &l, auto &sink) { lineFields(l, sink); };
    // Every kind but PostgreSQL goes through the SQLite handle here.
    if (db.kind() != Db::Kind::PostgreSQL) {
        writeNative(db, QStringLiteral("JZPZ_ZB"), kHeaderColumns, headers, header);
        writeNative(db, QStringLiteral("JZPZ_MX"), kLineColumns, lines, line);
        return;
    }
    const std::vector<QVariantList> h = variantRows(headers, header), l = variantRows(lines, line);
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
    // Both deletes share a transaction and the commit comes last, so a failure in either never
    // commits a header without its lines. An unknown id deletes nothing and raises no error here.
    Db::Transaction tx(db);
    db.exec(QStringLiteral("delete from JZPZ_MX where ID=?"), {id});
    db.exec(QStringLiteral("delete from JZPZ_ZB where ID=?"), {id});
    tx.commit();
}

} // namespace VoucherStore
