#pragma once
// The text index of the drug filter columns, so that a contained-text filter of three characters
// or more is answered from trigrams instead of testing every drug. SQLite keeps an FTS5 table
// over BM_YP (trigram tokenizer, external content, kept by triggers); PostgreSQL keeps pg_trgm
// GIN indexes that the planner uses for the same ILIKE. The index only narrows the rows: the LIKE
// of the filter is always applied as well, so the rows and counts are those of the plain filter.

#include "SqlCondition.h"
#include "Database.h"

#include <QString>
#include <QStringList>

namespace DrugTextIndex {

/// The indexed columns of BM_YP: the drug filter's columns.
QStringList columns();
/// Shorter texts have no trigram and are matched without the index.
inline constexpr int kMinimumLength = 3;

/// From this many matching drugs on, a page is read along the code without the index: the rows
/// come soon in code order, while the index would hand over every match to be sorted.
inline constexpr int kDenseMatches = 2000;

/// What the account-set builder runs after the tables exist (each statement on its own; a server
/// without pg_trgm or a library without FTS5 leaves the lists on the plain filter).
QStringList createStatements(Db::Kind kind);
/// Runs createStatements when BM_YP has every indexed column (a failing statement is skipped).
void create(Db::Connection &db);
/// True when the SQLite account set has the FTS table (the server needs nothing in the query).
bool present(Db::Connection &db);

/// The narrowing the index gives for `text` on `filterColumns` (all of them indexed), to be
/// joined with " and " before the LIKE filter: "<alias.>rowid in (...)". Empty when the index
/// cannot serve (server kind, no index, a column it does not hold, or a text too short for
/// trigrams on anything but one column with an index of its own, BM, TM, MC or JP, which is then
/// read instead of the drug rows).
SqlCondition candidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                        const QString &alias);

} // namespace DrugTextIndex
