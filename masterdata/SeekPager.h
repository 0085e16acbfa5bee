#pragma once
// Pages of a list ordered by a unique text key, read by seeking on the key. The pager remembers
// the first and last key of every page it has read for the current statement, so moving to the
// next, previous or last page costs one indexed read of one page; only a jump to a page whose
// neighbours it has not seen falls back to finding the largest key of the pages before it. The
// count of rows is read once per statement, not on every page move. Keys compare in byte order on
// both kinds, as the databases sort codes.

#include "SqlCondition.h"
#include "db/Database.h"

#include <QString>

#include <map>

/// What a paged list reads: "select <columns> from <from> where (<where>) order by <key>".
struct PagedStatement {
    QString columns;          ///< may hold "?" marks: its values come first
    Db::Params columnParams;
    QString from;
    QString key;              ///< the ordering key as written in the statement ("Y.BM")
    QString keyColumn;        ///< the key's name in the result rows ("BM")
    SqlCondition where;       ///< may be empty
    /// The same rows as `where` by another road: once the count reaches `scanFrom`, pages are
    /// read with it (a text index that narrows few rows quickly gives many rows slowly, and many
    /// matches fill a page soon along the key). Empty: always `where`.
    SqlCondition scanWhere;
    int scanFrom = 0;
};

class SeekPager {
public:
    /// Page `page` (from 1) of `pageSize` rows; 0 reads every row and leaves the counts alone.
    /// An empty page sets both counts to 0; otherwise with paging the record count is the number
    /// of rows of the statement and the page count follows from it. Throws Db::Error.
    Db::Rows read(Db::Connection &db, const PagedStatement &statement, int pageSize, int page, int &pageCount,
                  int &recordCount);
    /// Forgets the pages and the count read (after a save, or when other rows may have come).
    void reset();

private:
    QString signature(const PagedStatement &s, int pageSize) const;
    Db::Rows select(Db::Connection &db, const PagedStatement &s, const QString &seek, const QVariant &seekKey,
                    bool descending, int rows);

    QString m_signature;
    int m_count = -1;
    std::map<int, QString> m_firstKey, m_lastKey;
};
