#pragma once
// The text index of the drug filter columns, so that a contained-text filter is answered from an
// index instead of testing every drug. Three characters or more: SQLite keeps an FTS5 table over
// BM_YP (trigram tokenizer, external content, kept by triggers); PostgreSQL keeps pg_trgm GIN
// indexes that the planner uses for the same ILIKE where the text is not narrowed otherwise.
// One or two characters, and on PostgreSQL any text by all its characters and pairs: every
// character and pair of adjacent characters of each drug's indexed columns, lower-cased by the
// database's lower() as its caseless LIKE folds, in the index BM_YP_GRAM: on SQLite a contentless
// FTS5 table of rowids (each character or pair one token, its UTF-8 bytes in hex) kept by
// triggers on BM_YP; on PostgreSQL a GIN index over the array BM_YP_GRAM_OF(columns...), kept by
// the server. The pinyin initials JP have such an index of their own (BM_YP_GRAM_JP): a text
// under their filter alone is narrowed by what they hold. The index only narrows the rows: the LIKE of the filter is always applied as well,
// so the rows and counts are those of the plain filter.

#include "SqlCondition.h"
#include "Database.h"

#include <QString>
#include <QStringList>

namespace DrugTextIndex {

/// The indexed columns of BM_YP: the drug filter's columns.
QStringList columns();
/// Shorter texts have no trigram; they are narrowed through the characters and pairs.
inline constexpr int kMinimumLength = 3;

/// From this many matching drugs on, a page is read along the code without the index: the rows
/// come soon in code order, while the index would hand over every match to be sorted.
inline constexpr int kDenseMatches = 5000;

/// What the account-set builder runs after the tables exist (each statement on its own; a server
/// without pg_trgm or a library without FTS5 leaves the lists on the plain filter): the trigram
/// index, then the index of characters and pairs (with its triggers and its filling from the
/// drugs on SQLite).
QStringList createStatements(Db::Kind kind);
/// Runs createStatements when BM_YP has every indexed column (a failing statement is skipped).
void create(Db::Connection &db);
/// True when the SQLite account set has the FTS table (the server needs nothing in the query).
bool present(Db::Connection &db);
/// True when the account set has the index of characters and pairs.
bool gramsPresent(Db::Connection &db);

/// The narrowing the index gives for `text` on `filterColumns` (all of them indexed), to be
/// joined with " and " before the LIKE filter, while fewer than kDenseMatches drugs hold the text
/// in any indexed column. SQLite: a text of one or two characters through BM_YP_GRAM, a longer
/// one through the trigrams; a text more drugs hold on one column with an index of its own (BM,
/// TM, MC or JP) reads that narrow index instead of the drug rows. PostgreSQL: any text through
/// BM_YP_GRAM by all its characters and pairs (pg_trgm finds no trigrams in Chinese text under
/// the byte-order locale of the account sets), told few by the index's statistics. Empty when
/// the index cannot serve (no index, a column it does not hold, a text that many drugs hold,
/// which a page along the code finds soon).
/// `onePlan`: on the server the text goes to the index behind `unplannedValue`, so that a
/// statement run at every scan, kept prepared, is planned once for every text.
SqlCondition candidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                        const QString &alias, bool onePlan = false);

/// The server's narrowing of `candidates` for a statement run at every scan, without a read of
/// the index's statistics before it: `narrowing` is the index's condition (as `candidates`
/// gives it with `onePlan`), `dense` an SQL truth value read from the same statistics in the
/// statement itself, true where `candidates` would give no narrowing (the plain filter serves).
/// Both empty off the server or without the index. `trigrams`: the columns' pg_trgm indexes
/// answer the plain filter by themselves (a text of at least kMinimumLength ASCII letters and
/// digits, such as a scanned barcode, whose trigrams they hold whatever the locale), so the
/// statement may take the plain filter without reading the statistics.
struct Gated {
    SqlCondition dense, narrowing;
    bool trigrams = false;
};
Gated gatedCandidates(Db::Connection &db, const QStringList &filterColumns, const QString &text, const QString &alias);

/// The placeholder of a text value the server's planner does not see: a kept statement whose
/// values the planner sees is planned again at every run while their estimates favour it (the
/// server plans its first five runs for their values, then keeps one plan only when that plan's
/// estimate is no dearer than theirs), and a look-up's planning costs more than its reading. On
/// the file kind the bare placeholder.
QString unplannedValue(Db::Kind kind);

} // namespace DrugTextIndex
