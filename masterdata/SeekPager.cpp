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
}

QString SeekPager::signature(const PagedStatement &s, int pageSize) const
{
    return QString::number(pageSize) + QChar(0x1e) + s.columns + QChar(0x1e) + paramText(s.columnParams) + QChar(0x1e)
           + s.from + QChar(0x1e) + s.key + QChar(0x1e) + s.where.text + QChar(0x1e) + paramText(s.where.params);
}

Db::Rows SeekPager::select(Db::Connection &db, const PagedStatement &s, const QString &seek, const QVariant &seekKey,
                           bool descending, int rows)
{
    QString sql = QStringLiteral("select ") + s.columns + QStringLiteral(" from ") + s.from + whereText(s.where);
    Db::Params params = s.columnParams + s.where.params;
    if (!seek.isEmpty()) {
        sql += (s.where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + s.key + seek;
        params << seekKey;
    }
    sql += QStringLiteral(" order by ") + s.key + (descending ? QStringLiteral(" desc") : QString());
    if (rows > 0)
        sql = db.dialect().limit(sql, rows);
    Db::Rows out = db.select(sql, params);
    if (descending)
        std::reverse(out.begin(), out.end());
    return out;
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
    const QString sig = signature(s, pageSize);
    if (sig != m_signature) {
        reset();
        m_signature = sig;
    }
    if (m_count < 0)
        m_count = db.scalar(QStringLiteral("select count(*) from ") + s.from + whereText(s.where), s.where.params).toInt();
    if (!s.scanWhere.isEmpty() && m_count >= s.scanFrom)
        s.where = s.scanWhere;
    const int pages = (m_count + pageSize - 1) / pageSize;
    page = std::max(page, 1);

    Db::Rows rows;
    if (page == 1) {
        rows = select(db, s, {}, {}, false, pageSize);
    } else if (auto before = m_lastKey.find(page - 1); before != m_lastKey.end()) {
        rows = select(db, s, QStringLiteral(">?"), before->second, false, pageSize);
    } else if (auto after = m_firstKey.find(page + 1); after != m_firstKey.end()) {
        rows = select(db, s, QStringLiteral("<?"), after->second, true, pageSize);
    } else if (page == pages) {
        rows = select(db, s, {}, {}, true, m_count - (pages - 1) * pageSize);
    } else {
        // A page none of whose neighbours was read: the largest key of the pages before it.
        const QString before = db.dialect().limit(QStringLiteral("select ") + s.key + QStringLiteral(" as K from ")
                                                      + s.from + whereText(s.where) + QStringLiteral(" order by ")
                                                      + s.key,
                                                  pageSize * (page - 1));
        const QVariant k = db.scalar(QStringLiteral("select max(K) from (") + before + QStringLiteral(") T"),
                                     s.where.params);
        if (!k.isNull())
            rows = select(db, s, QStringLiteral(">?"), k, false, pageSize);
    }
    if (rows.empty()) {
        pageCount = recordCount = 0;
        return rows;
    }
    m_firstKey[page] = rows.front().text(s.keyColumn);
    m_lastKey[page] = rows.back().text(s.keyColumn);
    recordCount = m_count;
    pageCount = pages;
    return rows;
}
