#include "DrugTextIndex.h"

namespace DrugTextIndex {

namespace {

const char *const kTable = "BM_YP_FTS";

QString joined(const QString &prefix)
{
    QStringList out;
    for (const QString &c : columns())
        out << prefix + c;
    return out.join(QLatin1Char(','));
}

} // namespace

QStringList columns()
{
    return {"BM", "TM", "MC", "JP", "GG", "JXMC", "TYMC", "SCCJ", "PZWH", "HWBH"};
}

QStringList createStatements(Db::Kind kind)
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

void create(Db::Connection &db)
{
    QStringList have = db.columns(QStringLiteral("BM_YP"));
    for (QString &c : have)
        c = c.toUpper();
    for (const QString &c : columns())
        if (!have.contains(c))
            return;
    for (const QString &sql : createStatements(db.kind()))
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

SqlCondition candidates(Db::Connection &db, const QStringList &filterColumns, const QString &text,
                        const QString &alias)
{
    if (filterColumns.isEmpty() || text.isEmpty() || db.kind() != Db::Kind::SQLite)
        return {};
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The tokenizer counts characters, not UTF-16 units.
    if (text.toUcs4().size() < kMinimumLength) {
        // Too short for trigrams. On one column with an index of its own the matching drugs are
        // found by reading that narrow index instead of every drug's row.
        static const QStringList ownIndex = {QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"),
                                             QStringLiteral("JP")};
        if (filterColumns.size() != 1 || !ownIndex.contains(filterColumns.first(), Qt::CaseInsensitive))
            return {};
        return {prefix + QStringLiteral("rowid in (select rowid from BM_YP where ")
                    + db.dialect().likeCaseless(filterColumns.first()) + QLatin1Char(')'),
                {QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')}};
    }
    const QStringList indexed = columns();
    for (const QString &c : filterColumns)
        if (!indexed.contains(c, Qt::CaseInsensitive))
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
