/*
 * Reads one page of a table in one of two ways, by seeking past the keys of the earlier pages or
 * by an offset, then counts the records under the same condition. Both bracket the caller's
 * condition and hand the totals back through references. The remaining functions work out the page
 * bar and the page size from plain numbers and settings.
 */
#include "PagedList.h"

#include "DataModule.h"

#include <algorithm>

namespace BLL_1 {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// The condition is bracketed so that an "or" in it cannot escape the seek condition after it.
QString whereLine(const SqlCondition &where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" where (") + where.text + QLatin1Char(')');
}

void countPages(const QString &table, const SqlCondition &where, int pageSize, bool emptyPage, int &pageCount,
                int &recordCount)
{
    // An empty page reports zero totals without a count query, even when it merely lies past the
    // last page.
    if (emptyPage) {
        pageCount = 0;
        recordCount = 0;
        return;
    }
    // Without paging the totals are left as they were, so the caller must have set them.
    if (pageSize <= 0)
        return;
    recordCount = db().scalar(QStringLiteral("select count(*) from ") + table + whereLine(where), where.params).toInt();
    // Rounds up: 101 records at 50 a page give (101 + 49) / 50 = 3 pages.
    pageCount = (recordCount + pageSize - 1) / pageSize;
}

} // namespace

Db::Rows OpenPagedQuery(const QString &table, const QString &keyField, const QString &columns,
                        const SqlCondition &where, int pageSize, int page, int &pageCount, int &recordCount)
{
    const Db::Dialect &d = db().dialect();
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + whereLine(where);
    Db::Params params = where.params;
    if (pageSize > 0 && page > 1) {
        // For page 3 at 20 a page this takes the first 40 keys, and the page starts above the
        // largest. The key must be unique, or rows sharing the boundary key would be skipped.
        const QString before = d.limit(QStringLiteral("select ") + keyField + QStringLiteral(" as ID from ") + table
                                           + whereLine(where) + QStringLiteral(" order by ") + keyField,
                                       pageSize * (page - 1));
        sql += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + QLatin1Char('(') + keyField
               + QStringLiteral(">(select max(ID) from (") + before + QStringLiteral(") as T))");
        // The condition now stands in the SQL twice, so its parameters are bound twice.
        params += where.params;
    }
    sql += QStringLiteral(" order by ") + keyField;
    if (pageSize > 0)
        sql = d.limit(sql, pageSize);
    Db::Rows rows = db().select(sql, params);
    countPages(table, where, pageSize, rows.empty(), pageCount, recordCount);
    return rows;
}

Db::Rows OpenPagedQueryOffset(const QString &table, const QString &orderBy, const QString &columns,
                              const SqlCondition &where, int pageSize, int page, int &pageCount, int &recordCount)
{
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + whereLine(where);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy;
    // The product is taken in 64 bits so that it cannot overflow an int; a page below 1 reads from
    // offset 0. The order should be unambiguous, or rows may repeat or go missing between pages.
    if (pageSize > 0)
        sql = db().dialect().limit(sql, pageSize) + QStringLiteral(" offset ")
              + QString::number(qint64(pageSize) * std::max(page - 1, 0));
    Db::Rows rows = db().select(sql, where.params);
    countPages(table, where, pageSize, rows.empty(), pageCount, recordCount);
    return rows;
}

PageBar PageBarState(int pageSize, int page, int pageCount, int recordCount)
{
    PageBar bar;
    if (pageSize <= 0)
        return bar;
    bar.labelVisible = true;
    bar.label = QStringLiteral("第") + QString::number(page) + QStringLiteral("页 共") + QString::number(pageCount)
                + QStringLiteral("页 记录总数：") + QString::number(recordCount);
    if (pageCount <= 1)
        return bar;
    const bool atFirst = page == 1, atLast = page == pageCount;
    bar.first = bar.prior = !atFirst;
    bar.next = bar.last = !atLast;
    return bar;
}

int FormPageSize(const QString &formName)
{
    return FormDM->DefaultIni->ReadInteger(formName, QStringLiteral("PageSize"), 0);
}

int EffectivePageSize(int formPageSize, int listNo)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    // The range check also guards the index into PageSize below.
    if (!g.ForcePage || listNo < 1 || listNo > 9)
        return formPageSize;
    const int forced = g.PageSize[listNo];
    // A form size of 0 means no paging, so a plain minimum would defeat the forced size. With 50
    // forced, 0 gives 50, 100 gives 50 and 20 stays 20.
    return formPageSize == 0 ? forced : std::min(formPageSize, forced);
}

} // namespace BLL_1
