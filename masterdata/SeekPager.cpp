#include "SeekPager.h"

#include <algorithm>

namespace {

QString paramText(const Db::Params &params)
{
    QStringList out;
    for (const QVariant &v : params)
        out << (v.isNull() ? QStringLiteral("\\N") : v.toString());
    return out.join(QChar(0x1f));
}

QString whereText(const SqlCondition &where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" where (") + where.text + QLatin1Char(')');
}

} // namespace

void SeekPager::reset()
{
    m_signature.clear();
    m_count = -1;
    m_firstKey.clear();
    m_lastKey.clear();
    ++m_ticket; // a count still out belongs to what was forgotten
    m_deferred = m_dense = m_requested = false;
    m_request = {};
}

int SeekPager::pageCount(int pageSize) const
{
    if (m_count < 0 || pageSize <= 0)
        return -1;
    return int((m_count + pageSize - 1) / pageSize);
}

qint64 SeekPager::tableRows(Db::Connection &db, const QString &table)
{
    if (auto known = m_tableRows.find(table); known != m_tableRows.end())
        return known->second;
    if (!Db::isPlainIdentifier(table))
        throw Db::Error(QStringLiteral("not a table name: ") + table);
    // An estimate is enough to tell a large table from a small one: the highest rowid on the file
    // kind, the planner's row estimate on the server, counted instead while the table was not
    // analysed since it was filled (no estimate or none above 0).
    qint64 n = 0;
    if (db.kind() == Db::Kind::SQLite) {
        n = db.scalar(QStringLiteral("select max(rowid) from ") + table).toLongLong();
    } else {
        n = qint64(db.scalar(QStringLiteral("select reltuples from pg_class where oid=to_regclass(?)"), {table})
                       .toDouble());
        if (n <= 0)
            n = db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
    }
    m_tableRows[table] = n;
    return n;
}

QString SeekPager::countSql(const PagedStatement &s) const
{
    return QStringLiteral("select count(*) from ") + s.from + whereText(s.where);
}

std::optional<SeekPager::CountRequest> SeekPager::takeCountRequest()
{
    if (!countPending() || m_requested)
        return std::nullopt;
    m_requested = true;
    return m_request;
}

bool SeekPager::countArrived(quint64 ticket, qint64 count)
{
    if (ticket != m_ticket || !countPending() || count < 0)
        return false;
    m_count = count;
    return true;
}

void SeekPager::countFailed(quint64 ticket)
{
    if (ticket == m_ticket)
        m_requested = false;
}

QString SeekPager::signature(const PagedStatement &s, int pageSize) const
{
    return QString::number(pageSize) + QChar(0x1e) + s.columns + QChar(0x1e) + paramText(s.columnParams) + QChar(0x1e)
           + s.from + QChar(0x1e) + s.key + QChar(0x1e) + s.where.text + QChar(0x1e) + paramText(s.where.params);
}

Db::Rows SeekPager::select(Db::Connection &db, const PagedStatement &s, const QString &seek, const QVariant &seekKey,
                           bool descending, int rows, bool keysFirst)
{
    QString sql = QStringLiteral("select ") + (keysFirst ? s.key + QStringLiteral(" as K") : s.columns)
                  + QStringLiteral(" from ") + s.from + whereText(s.where);
    Db::Params params = keysFirst ? s.where.params : s.columnParams + s.where.params;
    if (!seek.isEmpty()) {
        sql += (s.where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + s.key + seek;
        params << seekKey;
    }
    sql += QStringLiteral(" order by ") + s.key + (descending ? QStringLiteral(" desc") : QString());
    if (rows > 0)
        sql = db.dialect().limit(sql, rows);
    if (keysFirst) {
        QStringList keys;
        db.forEach(sql, params, [&](const Db::Row &r) { keys << r.value(0).toString(); }, Db::Plan::PerValues);
        return rowsOf(db, s, keys);
    }
    Db::Rows out = db.select(sql, params, Db::Plan::PerValues);
    if (descending)
        std::reverse(out.begin(), out.end());
    return out;
}

Db::Rows SeekPager::rowsOf(Db::Connection &db, const PagedStatement &s, const QStringList &keys)
{
    if (keys.isEmpty())
        return {};
    Db::Params params = s.columnParams;
    for (const QString &k : keys)
        params << k;
    // A page's worth of marks, the last key repeated: one statement for every page of the list,
    // which stays prepared.
    const qsizetype marks = std::max<qsizetype>(keys.size(), m_pageSize);
    while (params.size() < s.columnParams.size() + marks)
        params << keys.back();
    return db.select(QStringLiteral("select ") + s.columns + QStringLiteral(" from ") + s.from + QStringLiteral(" where ")
                         + s.key + QStringLiteral(" in (") + QStringList(marks, QStringLiteral("?")).join(QLatin1Char(','))
                         + QStringLiteral(") order by ") + s.key,
                     params);
}

Db::Rows SeekPager::read(Db::Connection &db, const PagedStatement &statement, int pageSize, int page,
                         int &pageCount, int &recordCount)
{
    PagedStatement s = statement;
    if (pageSize <= 0) {
        Db::Rows rows = select(db, s, {}, {}, false, 0);
        if (rows.empty())
            pageCount = recordCount = 0;
        return rows;
    }
    m_pageSize = pageSize;
    const QString sig = signature(s, pageSize);
    std::optional<QStringList> firstKeys; // page 1's keys, read with the count
    if (sig != m_signature) {
        reset();
        m_signature = sig;
        if (!s.largeTable.isEmpty() && tableRows(db, s.largeTable) > m_largeFrom) {
            if (s.scanWhere.isEmpty() || s.scanFrom <= 0) {
                m_deferred = true;
            } else {
                // An index narrows the rows: counting up to `scanFrom` of them is quick and exact
                // when fewer match; more go along the key, counted in the background. Page 1 is
                // sorted from the same pass, which sees every row the page could hold.
                const QString capped = db.dialect().limit(QStringLiteral("select ") + s.key + QStringLiteral(" as K from ")
                                                              + s.from + whereText(s.where),
                                                          s.scanFrom);
                qint64 few = 0;
                if (page <= 1) {
                    QStringList keys;
                    db.forEach(db.dialect().limit(QStringLiteral("select K, count(*) over () from (") + capped
                                                      + QStringLiteral(") T order by K"),
                                                  pageSize),
                               s.where.params,
                               [&](const Db::Row &r) {
                                   keys << r.value(0).toString();
                                   few = r.value(1).toLongLong();
                               },
                               Db::Plan::PerValues);
                    if (few < s.scanFrom)
                        firstKeys = keys;
                } else {
                    few = db.scalar(QStringLiteral("select count(*) from (") + capped + QStringLiteral(") T"),
                                    s.where.params, Db::Plan::PerValues)
                              .toLongLong();
                }
                if (few < s.scanFrom)
                    m_count = few;
                else
                    m_deferred = m_dense = true;
            }
            if (m_deferred) {
                const SqlCondition &where = m_dense ? s.scanWhere : s.where;
                m_request = {m_ticket, QStringLiteral("select count(*) from ") + s.from + whereText(where), where.params};
            }
        }
    }
    if (m_count < 0 && !m_deferred)
        m_count = db.scalar(countSql(s), s.where.params, Db::Plan::PerValues).toLongLong();
    // Both conditions give the same rows; many matches (counted, or known to reach `scanFrom`)
    // are read along the key. The rows an index narrows come in its order and are sorted whole:
    // the keys alone are sorted, and only the page's rows are read with their columns (which may
    // hold look-ups of their own).
    bool keysFirst = !s.scanWhere.isEmpty();
    if (!s.scanWhere.isEmpty() && (m_dense || m_count >= s.scanFrom)) {
        s.where = s.scanWhere;
        keysFirst = false;
    }
    const int pages = this->pageCount(pageSize);
    page = std::max(page, 1);

    Db::Rows rows;
    if (page == 1 && firstKeys) {
        rows = rowsOf(db, s, *firstKeys);
    } else if (page == 1) {
        rows = select(db, s, {}, {}, false, pageSize, keysFirst);
    } else if (auto before = m_lastKey.find(page - 1); before != m_lastKey.end()) {
        rows = select(db, s, QStringLiteral(">?"), before->second, false, pageSize, keysFirst);
    } else if (auto after = m_firstKey.find(page + 1); after != m_firstKey.end()) {
        rows = select(db, s, QStringLiteral("<?"), after->second, true, pageSize, keysFirst);
    } else if (page == pages) {
        rows = select(db, s, {}, {}, true, int(m_count - qint64(pages - 1) * pageSize), keysFirst);
    } else {
        // A page none of whose neighbours was read: the largest key of the pages before it.
        const QString before = db.dialect().limit(QStringLiteral("select ") + s.key + QStringLiteral(" as K from ")
                                                      + s.from + whereText(s.where) + QStringLiteral(" order by ")
                                                      + s.key,
                                                  pageSize * (page - 1));
        const QVariant k = db.scalar(QStringLiteral("select max(K) from (") + before + QStringLiteral(") T"),
                                     s.where.params, Db::Plan::PerValues);
        if (!k.isNull())
            rows = select(db, s, QStringLiteral(">?"), k, false, pageSize, keysFirst);
    }
    if (countPending() && int(rows.size()) < pageSize && (page == 1 || m_lastKey.count(page - 1))) {
        // A short page follows full ones (a pending count means every page read so far was full):
        // it is the last, and the count is known without counting.
        m_count = qint64(page - 1) * pageSize + qint64(rows.size());
        if (rows.empty() && m_count > 0) {
            recordCount = int(m_count);
            pageCount = this->pageCount(pageSize);
            return rows;
        }
    }
    if (rows.empty()) {
        pageCount = recordCount = 0;
        return rows;
    }
    m_firstKey[page] = rows.front().text(s.keyColumn);
    m_lastKey[page] = rows.back().text(s.keyColumn);
    recordCount = int(m_count);
    pageCount = this->pageCount(pageSize);
    return rows;
}
