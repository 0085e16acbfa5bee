#pragma once
// Paging of the large code tables (drugs, partners, members) into pages of a fixed size, and the
// state of the page bar that goes with a paged list. Table, column and condition texts come from
// program code; the values of a condition are bound.

#include "SqlCondition.h"
#include "Database.h"

#include <QString>

namespace BLL_1 {

/// One page of `table` ordered by its unique key `keyField`: the first `pageSize` rows whose key
/// is greater than the largest key of the pages before `page` (counted from 1). Reads only one
/// page plus one count, whatever the page number. `pageSize` 0 reads every row.
///
/// Counts: an empty page sets both to 0; otherwise with paging the record count is the count of
/// rows matching `where` and the page count follows from it; without paging they stay as given.
/// Keys compare in byte order on both kinds, as the databases sort codes.
Db::Rows OpenPagedQuery(const QString &table, const QString &keyField, const QString &columns,
                        const SqlCondition &where, int pageSize, int page, int &pageCount, int &recordCount);
/// The same page by row offset, ordered by `orderBy` (may be empty).
Db::Rows OpenPagedQueryOffset(const QString &table, const QString &orderBy, const QString &columns,
                              const SqlCondition &where, int pageSize, int page, int &pageCount, int &recordCount);

/// What the four page buttons and the label show.
struct PageBar {
    bool first = false, prior = false, next = false, last = false;
    bool labelVisible = false;
    QString label; ///< "第" P "页 共" count "页 记录总数：" records
};
PageBar PageBarState(int pageSize, int page, int pageCount, int recordCount);

/// The page size a form keeps in Default.ini (section = the form's name, key PageSize; 0 = no
/// paging).
int FormPageSize(const QString &formName);
/// The size a list uses: with ForcePage on, GG_XTBL's PageSize`listNo` (1 to 7) when the form's
/// size is 0, else the smaller of the two; without ForcePage the form's size.
int EffectivePageSize(int formPageSize, int listNo);

} // namespace BLL_1
