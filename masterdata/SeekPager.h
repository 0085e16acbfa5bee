#pragma once
// Pages of a list ordered by a unique text key, read by seeking on the key. The pager remembers
// the first and last key of every page it has read for the current statement, so moving to the
// next, previous or last page costs one indexed read of one page; only a jump to a page whose
// neighbours it has not seen falls back to finding the largest key of the pages before it. The
// count of rows is read once per statement, not on every page move. Keys compare in byte order on
// both kinds, as the databases sort codes.
//
// Counting every row of a large table that no index narrows to a few takes longer than the page, so
// for such a statement the pager reads the page alone and leaves the count pending: the caller
// takes the count statement (takeCountRequest) to run elsewhere and hands the result back
// (countArrived). Until then the seek pages still work: the next page seeks past the last key, and
// a short or empty page gives the count by itself.

#include "SqlCondition.h"
#include "Database.h"

#include <QString>

#include <map>
#include <optional>

/// What a paged list reads: "select <columns> from <from> where (<where>) order by <key>".
struct PagedStatement {
    QString columns;          ///< may hold "?" marks: its values come first
    Db::Params columnParams;
    QString from;
    QString key;              ///< the ordering key as written in the statement ("Y.BM"), unique in `from`
    QString keyColumn;        ///< the key's name in the result rows ("BM")
    SqlCondition where;       ///< may be empty
    /// The same rows as `where` by another road: once the count reaches `scanFrom`, pages are
    /// read with it (a text index that narrows few rows quickly gives many rows slowly, and many
    /// matches fill a page soon along the key). Empty: always `where`.
    SqlCondition scanWhere;
    int scanFrom = 0;
    /// The table whose size decides whether the count may stay pending: when it holds more rows
    /// than the pager's threshold and no index narrows the statement to fewer than `scanFrom`
    /// rows. Empty: the count is always read with the page.
    QString largeTable;
};

class SeekPager {
public:
    /// Tables with more rows than this count their statements' rows in the background.
    static constexpr qint64 kLargeTableRows = 20000;

    /// Page `page` (from 1) of `pageSize` rows; 0 reads every row and leaves the counts alone.
    /// An empty page sets both counts to 0; otherwise with paging the record count is the number
    /// of rows of the statement and the page count follows from it. While the count is pending
    /// both are -1; an empty page after full ones ends the list there (the counts say where).
    /// Throws Db::Error.
    Db::Rows read(Db::Connection &db, const PagedStatement &statement, int pageSize, int page, int &pageCount,
                  int &recordCount);
    /// Forgets the pages and the count read (after a save, or when other rows may have come).
    void reset();

    /// The threshold of `PagedStatement::largeTable` (kLargeTableRows unless set).
    void setLargeTableRows(qint64 rows) { m_largeFrom = rows; }
    bool countPending() const { return m_deferred && m_count < 0; }

    /// The statement that counts the rows of the current statement, for one caller to run.
    struct CountRequest {
        quint64 ticket = 0; ///< names the statement; a count for another ticket is stale
        QString sql;
        Db::Params params;
    };
    /// The pending count's statement once per statement (again after countFailed).
    std::optional<CountRequest> takeCountRequest();
    /// A count read elsewhere. True when it is the pending count of the current statement, which
    /// it then sets; a count of an older statement, or one already known, is dropped.
    bool countArrived(quint64 ticket, qint64 count);
    /// The count of `ticket` could not be read: the next takeCountRequest hands it out again.
    void countFailed(quint64 ticket);
    /// The record count and page count of the current statement, -1 while pending.
    int recordCount() const { return int(m_count); }
    int pageCount(int pageSize) const;

private:
    QString signature(const PagedStatement &s, int pageSize) const;
    /// `keysFirst`: the keys are read and sorted alone, then the rows of those keys.
    Db::Rows select(Db::Connection &db, const PagedStatement &s, const QString &seek, const QVariant &seekKey,
                    bool descending, int rows, bool keysFirst = false);
    /// The rows of `keys` (unique in `from`) in key order.
    Db::Rows rowsOf(Db::Connection &db, const PagedStatement &s, const QStringList &keys);

    qint64 tableRows(Db::Connection &db, const QString &table);
    QString countSql(const PagedStatement &s) const;

    QString m_signature;
    qint64 m_count = -1;
    std::map<int, QString> m_firstKey, m_lastKey;
    quint64 m_ticket = 0;
    bool m_deferred = false;  ///< the count of the current statement is read elsewhere
    bool m_dense = false;     ///< the statement has at least `scanFrom` rows
    bool m_requested = false; ///< its request was handed out
    CountRequest m_request;
    qint64 m_largeFrom = kLargeTableRows;
    int m_pageSize = 0; ///< of the current read
    std::map<QString, qint64> m_tableRows; ///< sizes read once per list
};
