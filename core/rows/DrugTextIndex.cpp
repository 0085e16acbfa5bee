#include "DrugTextIndex.h"

#include <algorithm>
#include <vector>

namespace DrugTextIndex {

namespace {

const char *const kTable = "BM_YP_FTS";
const char *const kGrams = "BM_YP_GRAM";

QString joinedColumns(const QString &prefix, const QStringList &of = columns())
{
    QStringList out;
    for (const QString &c : of)
        out << prefix + c;
    return out.join(QLatin1Char(','));
}

// Columns searched on their own often enough, and short enough, to have an index of characters
// and pairs of their own: under the union a text the pinyin initials lack but names hold (any
// Chinese text, any digits) counts as common, and one they all hold is sorted whole.
const QStringList &ownGramColumns()
{
    static const QStringList own{QStringLiteral("JP")};
    return own;
}

QString gramIndexOf(const QStringList &of)
{
    return of == columns() ? QLatin1String(kGrams) : QLatin1String(kGrams) + QLatin1Char('_') + of.join(QLatin1Char('_'));
}

// The characters and character pairs of the indexed columns of one drug row (`row` "new", "old"
// or the table itself), lower-cased by the database's own lower(), which is how its caseless
// LIKE folds too.
QString sqliteGramsOf(const QString &row, const QStringList &of)
{
    QStringList values;
    for (const QString &c : of)
        values << QStringLiteral("(lower(%1.%2))").arg(row, c);
    return QStringLiteral("with recursive T(S) as (values %1), P(S,I) as (select S,1 from T where length(S)>0 "
                          "union all select S,I+1 from P where I<length(S)) select substr(S,I,1) as G from P "
                          "union all select substr(S,I,2) from P where I<length(S)")
        .arg(values.join(QLatin1Char(',')));
}

// One drug's document of the gram table: each character or pair as the hex digits of its UTF-8
// bytes, a token the tokenizer keeps whole whatever the character.
QString sqliteDocumentOf(const QString &row, const QStringList &of)
{
    return QStringLiteral("(select group_concat(hex(G),' ') from (%1))").arg(sqliteGramsOf(row, of));
}

// The query's token: the text's first one or two characters, folded as the documents are.
const char *const kSqliteToken = "'\"'||hex(substr(lower(?),1,2))||'\"'";

QString serverGramsOf(const QString &prefix, const QStringList &of = columns())
{
    return QStringLiteral("%1_OF(%2)").arg(QLatin1String(kGrams), joinedColumns(prefix, of));
}

// The index of characters and pairs of the columns `of`: the union of all filter columns, or one
// column of its own.
QStringList gramStatementsOf(Db::Kind kind, const QStringList &of)
{
    const QString g = gramIndexOf(of);
    if (kind == Db::Kind::SQLite) {
        // Contentless, rowids only: which drugs hold a token is all the narrowing needs. A row's
        // tokens are removed by giving its old document again, built the same way.
        const QString insertNew = QStringLiteral("insert into %1(rowid,G) values (new.rowid,%2);")
                                      .arg(g, sqliteDocumentOf(QStringLiteral("new"), of));
        const QString deleteOld = QStringLiteral("insert into %1(%1,rowid,G) values ('delete',old.rowid,%2);")
                                      .arg(g, sqliteDocumentOf(QStringLiteral("old"), of));
        return {QStringLiteral("drop table if exists %1").arg(g),
                QStringLiteral("create virtual table %1 using fts5(G, content='', detail=none, columnsize=0, "
                               "tokenize='ascii')")
                    .arg(g),
                QStringLiteral("create trigger %1_AI after insert on BM_YP begin %2 end").arg(g, insertNew),
                QStringLiteral("create trigger %1_AD after delete on BM_YP begin %2 end").arg(g, deleteOld),
                QStringLiteral("create trigger %1_AU after update of %2 on BM_YP begin %3 %4 end")
                    .arg(g, of.join(QLatin1Char(',')), deleteOld, insertNew),
                QStringLiteral("insert into %1(rowid,G) select rowid,%2 from BM_YP")
                    .arg(g, sqliteDocumentOf(QStringLiteral("BM_YP"), of))};
    }
    return {QStringLiteral("create index %1 on BM_YP using gin (%2)").arg(g, serverGramsOf(QString(), of))};
}

QStringList gramStatements(Db::Kind kind)
{
    QStringList out;
    // The server keeps an expression index over each drug's array of characters and pairs. The
    // array is dear to compute: its cost tells the planner to read the index, never to compute
    // the array row by row (a common character would otherwise be looked for along the table).
    // That cost would also make the planner read the index's few rows with parallel workers,
    // whose start takes longer than the read: it is computed by the leading process only.
    if (kind == Db::Kind::PostgreSQL)
        out << QStringLiteral("create or replace function %1_OF(variadic texts text[]) returns text[] language sql "
                              "immutable parallel restricted cost 10000 as $$ select coalesce(array_agg(distinct substr(s,i,k)),'{}') "
                              "from (select lower(t) as s from unnest(texts) t) l, generate_series(1,length(s)) i, "
                              "(values (1),(2)) n(k) where i+k-1<=length(s) $$")
                   .arg(QLatin1String(kGrams));
    out << gramStatementsOf(kind, columns());
    for (const QString &c : ownGramColumns())
        out << gramStatementsOf(kind, {c});
    return out;
}

// On one column with an index of its own (file kind) the matching drugs are found by reading that
// narrow index instead of every drug's row.
SqlCondition ownIndexCandidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                                const QString &prefix)
{
    static const QStringList ownIndex = {QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"),
                                         QStringLiteral("JP")};
    if (db.kind() != Db::Kind::SQLite || filterColumns.size() != 1
        || !ownIndex.contains(filterColumns.first(), Qt::CaseInsensitive))
        return {};
    return {prefix + QStringLiteral("rowid in (select rowid from BM_YP where ")
                + db.dialect().likeCaseless(filterColumns.first()) + QLatin1Char(')'),
            {QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')}};
}

} // namespace

QStringList columns()
{
    return {"BM", "TM", "MC", "JP", "GG", "JXMC", "TYMC", "SCCJ", "PZWH", "HWBH"};
}

namespace {

QStringList trigramStatements(Db::Kind kind)
{
    const QString t = QLatin1String(kTable);
    if (kind == Db::Kind::PostgreSQL) {
        QStringList out{QStringLiteral("create extension if not exists pg_trgm")};
        for (const QString &c : columns())
            out << QStringLiteral("create index BM_YP_TRGM_%1 on BM_YP using gin (%1 gin_trgm_ops)").arg(c);
        return out;
    }
    // External content: the drug rows stay the only copy; the triggers keep the trigrams in step
    // (an update of other columns, such as prices, leaves the index alone).
    const QString cols = columns().join(QLatin1Char(','));
    return {
        QStringLiteral("drop table if exists %1").arg(t),
        QStringLiteral("create virtual table %1 using fts5(%2, content='BM_YP', content_rowid='rowid', "
                       "tokenize='trigram')")
            .arg(t, cols),
        QStringLiteral("create trigger %1_AI after insert on BM_YP begin insert into %1(rowid,%2) values "
                       "(new.rowid,%3); end")
            .arg(t, cols, joinedColumns(QStringLiteral("new."))),
        QStringLiteral("create trigger %1_AD after delete on BM_YP begin insert into %1(%1,rowid,%2) values "
                       "('delete',old.rowid,%3); end")
            .arg(t, cols, joinedColumns(QStringLiteral("old."))),
        QStringLiteral("create trigger %1_AU after update of %2 on BM_YP begin insert into %1(%1,rowid,%2) values "
                       "('delete',old.rowid,%3); insert into %1(rowid,%2) values (new.rowid,%4); end")
            .arg(t, cols, joinedColumns(QStringLiteral("old.")), joinedColumns(QStringLiteral("new."))),
        QStringLiteral("insert into %1(%1) values('rebuild')").arg(t)};
}

} // namespace

QStringList createStatements(Db::Kind kind)
{
    return trigramStatements(kind) + gramStatements(kind);
}

void create(Db::Connection &db)
{
    QStringList have = db.columns(QStringLiteral("BM_YP"));
    for (QString &c : have)
        c = c.toUpper();
    for (const QString &c : columns())
        if (!have.contains(c))
            return;
    for (const QString &sql : trigramStatements(db.kind()))
        db.tryExec(sql);
    for (const QString &sql : gramStatements(db.kind()))
        db.tryExec(sql);
}

namespace {

// Asked at every look-up, so kept for the session: an index comes and goes only with a statement
// that creates or drops, which lets the kept value go.
bool gramIndexPresent(Db::Connection &db, const QString &name)
{
    return db
        .kept(QStringLiteral("DrugTextIndex:") + name,
              [&] {
                  if (db.kind() == Db::Kind::SQLite)
                      return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                                       {name});
                  return db.scalar(QStringLiteral("select count(*) from pg_indexes where indexname=?"), {name.toLower()});
              })
        .toInt()
           > 0;
}

} // namespace

bool present(Db::Connection &db)
{
    return db.kind() == Db::Kind::SQLite && gramIndexPresent(db, QLatin1String(kTable));
}

namespace {

// The server: the drugs whose array holds every character and pair of the text (each of them is
// a character or pair of any column that contains the text). Reading the index's rows would
// compute each drug's array again to check them, so the statistics of the index tell how many
// hold them: the rarest element's share, an element not among the most common ones being rare
// (without statistics every element counts as rare). Many holders: the plain filter, which the
// planner serves from pg_trgm or along the code.
// The array the index is asked for: a longer text's pairs alone, which hold its characters (the
// index would read the long lists of common characters for nothing), as an array literal folded
// by the server's lower() as the index's elements are.
SqlCondition serverNarrowing(const QString &text, const QString &prefix, const QStringList &of, bool onePlan)
{
    const QList<uint> points = text.toUcs4();
    Db::ArrayLiteral elements(points.size());
    auto element = [&](qsizetype at, qsizetype n) {
        elements.add(QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + at, n));
    };
    if (points.size() == 1)
        element(0, 1);
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        element(i, 2);
    const QString grams = onePlan ? QStringLiteral("(select cast(lower(cast(? as text)) as text[]))")
                                  : QStringLiteral("cast(lower(cast(? as text)) as text[])");
    return {serverGramsOf(prefix, of) + QStringLiteral(" @> ") + grams, {elements.text()}};
}

// The share of each character and of each pair starting there, in the text's order, from the
// index's statistics, and the drugs' number (the table's statistics). The index is named in the
// statement (one of ours) and the text is read by a materialized step the planner does not look
// into: its estimates do not depend on the text, so a kept statement is planned once (planning
// the statistics view cost more than reading it).
QString serverSharesSql(const QString &index)
{
    // Only the text's own elements are looked up among the index's common ones.
    return QStringLiteral("with T as materialized (select lower(cast(? as text)) as s), "
                          "E as (select i, length(T.s) as n, substr(T.s,i,1) as c, "
                          "case when i<length(T.s) then substr(T.s,i,2) end as p from T, generate_series(1,length(T.s)) i), "
                          "C as materialized (select u.e, u.f from pg_stats s, unnest(cast(cast(s.most_common_elems as "
                          "text) as text[]), s.most_common_elem_freqs) u(e,f) where s.tablename='%1' and "
                          "u.e = any(array(select c from E union all select p from E where p is not null))) "
                          "select i, n, coalesce((select f from C where e=E.c),0) as c, "
                          "coalesce((select f from C where e=E.p),0) as p, "
                          "(select reltuples from pg_class where oid=to_regclass('BM_YP')) as drugs from E")
        .arg(index.toLower());
}

// The server: the drugs whose array holds every character and pair of the text (each of them is
// a character or pair of any column that contains the text). Reading the index's rows would
// compute each drug's array again to check them, so the statistics of the index tell how many
// hold them: the rarest element's share, an element not among the most common ones being rare
// (without statistics every element counts as rare). Many holders: the plain filter, which the
// planner serves from pg_trgm or along the code.
SqlCondition serverCandidates(Db::Connection &db, const QString &text, const QString &prefix, const QStringList &of,
                              bool onePlan)
{
    const QString index = gramIndexOf(of);
    if (!gramIndexPresent(db, index))
        return {};
    std::vector<double> chars, pairs;
    double drugs = 0;
    db.forEach(serverSharesSql(index) + QStringLiteral(" order by i"), {text}, [&](const Db::Row &r) {
        chars.push_back(r.value(2).toDouble());
        pairs.push_back(r.value(3).toDouble());
        drugs = r.value(4).toDouble();
    });
    // The rarest element bounds the share; a longer text is rarer still, as the chain of its
    // pairs tells (each pair after the first given its first character): "gml" is held by few
    // drugs although "gm" and "ml" are each held by many.
    double share = chars.empty() ? 0 : *std::min_element(chars.begin(), chars.end());
    if (chars.size() >= 2) {
        double chain = pairs.front();
        for (size_t i = 1; i + 1 < chars.size(); ++i)
            chain = chars[i] > 0 ? chain * pairs[i] / chars[i] : 0;
        share = std::min({share, *std::min_element(pairs.begin(), pairs.end() - 1), chain});
    }
    if (share * drugs >= kDenseMatches)
        return {};
    return serverNarrowing(text, prefix, of, onePlan);
}

// The file kind, one column with an index of its own: the drugs holding the text's first pairs
// (or its one character) in that column. Many of them: the page along the code finds its rows
// among the first few thousand drugs.
SqlCondition sqliteColumnCandidates(Db::Connection &db, const QString &column, const QString &text,
                                    const QString &prefix)
{
    const QString index = gramIndexOf({column});
    const int length = int(text.toUcs4().size());
    QStringList tokens;
    Db::Params params;
    if (length == 1) {
        tokens << QStringLiteral("'\"'||hex(lower(?))||'\"'");
        params << text;
    }
    for (int i = 1; i < length && i <= 3; ++i) {
        tokens << QStringLiteral("'\"'||hex(substr(lower(?),%1,2))||'\"'").arg(i);
        params << text;
    }
    const QString rows = QStringLiteral("select rowid from %1 where %1 match %2")
                             .arg(index, tokens.join(QStringLiteral("||' '||")));
    const QString capped = db.dialect().limit(rows, kDenseMatches);
    if (db.scalar(QStringLiteral("select count(*) from (") + capped + QStringLiteral(") T"), params).toInt()
        >= kDenseMatches)
        return {};
    return {prefix + QStringLiteral("rowid in (") + rows + QLatin1Char(')'), params};
}

} // namespace

bool gramsPresent(Db::Connection &db) { return gramIndexPresent(db, QLatin1String(kGrams)); }

Gated gatedCandidates(Db::Connection &db, const QStringList &filterColumns, const QString &text, const QString &alias)
{
    if (db.kind() != Db::Kind::PostgreSQL || filterColumns.isEmpty() || text.isEmpty() || text.contains(QChar(u'\0')))
        return {};
    const QStringList indexed = columns();
    for (const QString &c : filterColumns)
        if (!indexed.contains(c, Qt::CaseInsensitive))
            return {};
    const QStringList own{filterColumns.first().toUpper()};
    const QStringList of = filterColumns.size() == 1 && ownGramColumns().contains(own.first())
                                   && gramIndexPresent(db, gramIndexOf(own))
                               ? own
                               : columns();
    const QString index = gramIndexOf(of);
    if (!gramIndexPresent(db, index))
        return {};
    // serverCandidates' share in SQL: the least of the characters' and the pairs' shares and of
    // the chain of the pairs (each after the first given its first character), times the drugs.
    const QString dense =
        QStringLiteral("(select least(min(S.c), coalesce(min(S.p) filter (where S.i<S.n),1), case when S.n<2 then 1 "
                       "when bool_or(S.p=0) filter (where S.i<S.n) or coalesce(bool_or(S.c=0) filter (where S.i>1 and "
                       "S.i<S.n),false) then 0 else exp(sum(ln(nullif(S.p,0))) filter (where S.i<S.n)-coalesce(sum(ln(nullif(S.c,0))) "
                       "filter (where S.i>1 and S.i<S.n),0)) end)*max(S.drugs)>=%1 from (%2) S group by S.n)")
            .arg(kDenseMatches)
            .arg(serverSharesSql(index));
    bool trigrams = text.size() >= kMinimumLength;
    for (const QChar c : text)
        trigrams = trigrams && c.unicode() < 0x80 && c.isLetterOrNumber();
    for (const QString &c : filterColumns)
        trigrams = trigrams && gramIndexPresent(db, QStringLiteral("BM_YP_TRGM_") + c.toUpper());
    return {{dense, {text}}, serverNarrowing(text, alias.isEmpty() ? QString() : alias + QLatin1Char('.'), of, true), trigrams};
}

QString unplannedValue(Db::Kind kind)
{
    return kind == Db::Kind::PostgreSQL ? QStringLiteral("(select cast(? as text))") : QStringLiteral("?");
}

SqlCondition candidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                        const QString &alias, bool onePlan)
{
    // The full-text parser reads its expression as a C string: a zero character (a scanner's
    // noise) would end it inside the phrase, so such a text goes without the index.
    if (filterColumns.isEmpty() || text.isEmpty() || text.contains(QChar(u'\0')))
        return {};
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QStringList indexed = columns();
    bool allIndexed = true;
    for (const QString &c : filterColumns)
        allIndexed = allIndexed && indexed.contains(c, Qt::CaseInsensitive);
    // An account set made before a column had its own index goes on through the union.
    const QStringList own{filterColumns.first().toUpper()};
    const bool ownGrams = filterColumns.size() == 1 && ownGramColumns().contains(own.first())
                          && gramIndexPresent(db, gramIndexOf(own));
    if (db.kind() == Db::Kind::PostgreSQL) {
        if (ownGrams)
            return serverCandidates(db, text, prefix, own, onePlan);
        return allIndexed ? serverCandidates(db, text, prefix, columns(), onePlan) : SqlCondition();
    }
    if (ownGrams)
        return sqliteColumnCandidates(db, own.first(), text, prefix);
    // Fewer than kDenseMatches drugs hold the text in any indexed column: the index query `rows`,
    // read as its rows come, tells it soon (an "in" over it would take all of them first).
    auto sparse = [&](const QString &rows, const QVariant &value) {
        const QString capped = db.dialect().limit(rows, kDenseMatches);
        return db.scalar(QStringLiteral("select count(*) from (") + capped + QStringLiteral(") T"), {value}).toInt()
               < kDenseMatches;
    };
    // The tokenizer counts characters, not UTF-16 units.
    if (text.toUcs4().size() < kMinimumLength) {
        // Too short for trigrams: the drugs holding the text as a character or pair. The database
        // folds the text as its caseless LIKE does.
        if (allIndexed && gramsPresent(db)) {
            const QString rows = QStringLiteral("select rowid from %1 where %1 match %2")
                                     .arg(QLatin1String(kGrams), QLatin1String(kSqliteToken));
            if (sparse(rows, text))
                return {prefix + QStringLiteral("rowid in (") + rows + QLatin1Char(')'), {text}};
        }
        return ownIndexCandidates(db, filterColumns, text, prefix);
    }
    if (!allIndexed || !present(db))
        return {};
    // A quoted string is matched as it stands ("%", "_" and operators included); quotes double.
    const QString phrase =
        QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    // A text many drugs hold anywhere would be handed over whole, and a query of fewer columns
    // would look through all of them.
    const QString rows = QStringLiteral("select rowid from %1 where %1 match ?").arg(QLatin1String(kTable));
    if (!sparse(rows, phrase))
        return ownIndexCandidates(db, filterColumns, text, prefix);
    const QString match = filterColumns.size() < indexed.size()
                              ? QLatin1Char('{') + filterColumns.join(QLatin1Char(' ')) + QStringLiteral("} : ") + phrase
                              : phrase;
    const QString holders = QStringLiteral("rowid in (") + rows + QLatin1Char(')');
    return {prefix + holders, {match}};
}

} // namespace DrugTextIndex
