#include "DrugTextIndex.h"

namespace DrugTextIndex {

namespace {

const char *const kTable = "BM_YP_FTS";
const char *const kGrams = "BM_YP_GRAM";

QString joined(const QString &prefix)
{
    QStringList out;
    for (const QString &c : columns())
        out << prefix + c;
    return out.join(QLatin1Char(','));
}

// The distinct characters and character pairs of the indexed columns of one drug row ("new" or
// "old"), lower-cased by the database's own lower(), which is how its caseless LIKE folds too.
QString sqliteGramsOf(const QString &row)
{
    QStringList values;
    for (const QString &c : columns())
        values << QStringLiteral("(lower(%1.%2))").arg(row, c);
    return QStringLiteral("with recursive T(S) as (values %1), P(S,I) as (select S,1 from T where length(S)>0 "
                          "union all select S,I+1 from P where I<length(S)) select substr(S,I,1) as G from P "
                          "union select substr(S,I,2) from P where I<length(S)")
        .arg(values.join(QLatin1Char(',')));
}

QString serverColumnsOf(const QString &row)
{
    return QStringLiteral("cast(array[%1] as text[])").arg(joined(row + QLatin1Char('.')));
}

QStringList gramStatements(Db::Kind kind)
{
    const QString g = QLatin1String(kGrams);
    const QString cols = columns().join(QLatin1Char(','));
    if (kind == Db::Kind::SQLite) {
        QStringList perColumn;
        for (const QString &c : columns())
            perColumn << QStringLiteral("select BM,lower(%1) from BM_YP").arg(c);
        return {
            QStringLiteral("create trigger %1_AI after insert on BM_YP begin insert or ignore into %1(G,BM) "
                           "select G,new.BM from (%2); end")
                .arg(g, sqliteGramsOf(QStringLiteral("new"))),
            // The pairs of the old values name the rows to remove through the key (G,BM).
            QStringLiteral("create trigger %1_AD after delete on BM_YP begin delete from %1 where BM=old.BM and G in "
                           "(%2); end")
                .arg(g, sqliteGramsOf(QStringLiteral("old"))),
            QStringLiteral("create trigger %1_AU after update of %2 on BM_YP begin delete from %1 where BM=old.BM "
                           "and G in (%3); insert or ignore into %1(G,BM) select G,new.BM from (%4); end")
                .arg(g, cols, sqliteGramsOf(QStringLiteral("old")), sqliteGramsOf(QStringLiteral("new"))),
            QStringLiteral("delete from %1").arg(g),
            QStringLiteral("insert or ignore into %1(G,BM) with recursive T(BM,S) as (%2), P(BM,S,I) as "
                           "(select BM,S,1 from T where length(S)>0 union all select BM,S,I+1 from P where "
                           "I<length(S)) select substr(S,I,1),BM from P union all select substr(S,I,2),BM from P "
                           "where I<length(S)")
                .arg(g, perColumn.join(QStringLiteral(" union all ")))};
    }
    QStringList changed;
    for (const QString &c : columns())
        changed << QStringLiteral("old.%1 is distinct from new.%1").arg(c);
    return {
        QStringLiteral("create or replace function %1_OF(texts text[]) returns setof text language sql immutable as "
                       "$$ select distinct substr(s,i,k) from (select lower(t) as s from unnest(texts) t) l, "
                       "generate_series(1,length(s)) i, (values (1),(2)) n(k) where i+k-1<=length(s) $$")
            .arg(g),
        // Inserts and deletes are handled per statement over the rows they touched.
        QStringLiteral("create or replace function %1_AI() returns trigger language plpgsql as $$ begin "
                       "insert into %1(G,BM) select distinct x, n.BM from %1_NEW n, lateral %1_OF(%2) x "
                       "on conflict do nothing; return null; end $$")
            .arg(g, serverColumnsOf(QStringLiteral("n"))),
        QStringLiteral("create or replace function %1_AD() returns trigger language plpgsql as $$ begin "
                       "delete from %1 d using (select distinct x, o.BM from %1_OLD o, lateral %1_OF(%2) x) r "
                       "where d.G=r.x and d.BM=r.BM; return null; end $$")
            .arg(g, serverColumnsOf(QStringLiteral("o"))),
        QStringLiteral("create or replace function %1_AU() returns trigger language plpgsql as $$ begin "
                       "delete from %1 where BM=old.BM and G in (select * from %1_OF(%2)); "
                       "insert into %1(G,BM) select x, new.BM from %1_OF(%3) x on conflict do nothing; "
                       "return null; end $$")
            .arg(g, serverColumnsOf(QStringLiteral("old")), serverColumnsOf(QStringLiteral("new"))),
        QStringLiteral("create trigger %1_AI after insert on BM_YP referencing new table as %1_NEW "
                       "for each statement execute function %1_AI()")
            .arg(g),
        QStringLiteral("create trigger %1_AD after delete on BM_YP referencing old table as %1_OLD "
                       "for each statement execute function %1_AD()")
            .arg(g),
        // A price update leaves the pairs alone.
        QStringLiteral("create trigger %1_AU after update on BM_YP for each row when (%2) execute function %1_AU()")
            .arg(g, changed.join(QStringLiteral(" or "))),
        QStringLiteral("delete from %1").arg(g),
        QStringLiteral("insert into %1(G,BM) select distinct x, y.BM from BM_YP y, lateral %1_OF(%2) x "
                       "on conflict do nothing")
            .arg(g, serverColumnsOf(QStringLiteral("y")))};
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
            .arg(t, cols, joined(QStringLiteral("new."))),
        QStringLiteral("create trigger %1_AD after delete on BM_YP begin insert into %1(%1,rowid,%2) values "
                       "('delete',old.rowid,%3); end")
            .arg(t, cols, joined(QStringLiteral("old."))),
        QStringLiteral("create trigger %1_AU after update of %2 on BM_YP begin insert into %1(%1,rowid,%2) values "
                       "('delete',old.rowid,%3); insert into %1(rowid,%2) values (new.rowid,%4); end")
            .arg(t, cols, joined(QStringLiteral("old.")), joined(QStringLiteral("new."))),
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
    // Triggers naming a missing table would make every drug insert fail.
    if (db.tableExists(QLatin1String(kGrams)))
        for (const QString &sql : gramStatements(db.kind()))
            db.tryExec(sql);
}

bool present(Db::Connection &db)
{
    if (db.kind() != Db::Kind::SQLite)
        return false;
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                     {QLatin1String(kTable)})
               .toInt()
           > 0;
}

bool gramsPresent(Db::Connection &db)
{
    const QString trigger = QLatin1String(kGrams) + QStringLiteral("_AI");
    if (db.kind() == Db::Kind::SQLite)
        return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='trigger' and name=?"), {trigger})
                   .toInt()
               > 0;
    return db.scalar(QStringLiteral("select count(*) from pg_trigger where tgname=?"), {trigger.toLower()}).toInt() > 0;
}

SqlCondition candidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                        const QString &alias)
{
    if (filterColumns.isEmpty() || text.isEmpty())
        return {};
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QStringList indexed = columns();
    bool allIndexed = true;
    for (const QString &c : filterColumns)
        allIndexed = allIndexed && indexed.contains(c, Qt::CaseInsensitive);
    // The tokenizer counts characters, not UTF-16 units.
    if (text.toUcs4().size() < kMinimumLength) {
        // Too short for trigrams: the drugs holding the text as a character or pair. The database
        // folds the text as its caseless LIKE does. A text many drugs hold is better found along
        // the code, where a page fills soon.
        const QString gram = QStringLiteral("G=substr(lower(?),1,2)");
        if (allIndexed && gramsPresent(db)) {
            const QString capped = db.dialect().limit(
                QStringLiteral("select 1 from ") + QLatin1String(kGrams) + QStringLiteral(" where ") + gram, kDenseMatches);
            if (db.scalar(QStringLiteral("select count(*) from (") + capped + QStringLiteral(") T"), {text}).toInt()
                < kDenseMatches)
                return {prefix + QStringLiteral("BM in (select BM from ") + QLatin1String(kGrams)
                            + QStringLiteral(" where ") + gram + QLatin1Char(')'),
                        {text}};
        }
        // On one column with an index of its own the matching drugs are found by reading that
        // narrow index instead of every drug's row.
        static const QStringList ownIndex = {QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"),
                                             QStringLiteral("JP")};
        if (db.kind() != Db::Kind::SQLite || filterColumns.size() != 1
            || !ownIndex.contains(filterColumns.first(), Qt::CaseInsensitive))
            return {};
        return {prefix + QStringLiteral("rowid in (select rowid from BM_YP where ")
                    + db.dialect().likeCaseless(filterColumns.first()) + QLatin1Char(')'),
                {QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')}};
    }
    // The server's planner serves longer texts from its trigram indexes by itself.
    if (db.kind() != Db::Kind::SQLite || !allIndexed)
        return {};
    if (!present(db))
        return {};
    // A quoted string is matched as it stands ("%", "_" and operators included); quotes double.
    QString match = QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    if (filterColumns.size() < indexed.size())
        match = QLatin1Char('{') + filterColumns.join(QLatin1Char(' ')) + QStringLiteral("} : ") + match;
    return {prefix + QStringLiteral("rowid in (select rowid from ") + QLatin1String(kTable) + QLatin1Char(' ')
                + QStringLiteral("where ") + QLatin1String(kTable) + QStringLiteral(" match ?)"),
            {match}};
}

} // namespace DrugTextIndex
