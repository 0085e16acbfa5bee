/*
 * Looks up the table's sequence-backed columns in the current schema, then moves each sequence in
 * turn; other database kinds return at once.
 */
#include "ServerIdentities.h"

namespace ServerIdentities {

void MovePastRows(Db::Connection &db, const QString &table)
{
    if (db.kind() != Db::Kind::PostgreSQL)
        return;
    // The columns numbered by a sequence: identity columns and serial defaults alike.
    const Db::Rows columns = db.select(
        QStringLiteral("select table_name,column_name from information_schema.columns where table_schema=current_schema() "
                       "and lower(table_name)=lower(?) "
                       "and pg_get_serial_sequence(quote_ident(table_name::text),column_name::text) is not null"),
        {table});
    for (const Db::Row &c : columns) {
        const QString name = c.text(QStringLiteral("table_name")), column = c.text(QStringLiteral("column_name"));
        // The false makes the next number the value set itself: a largest value of 41 gives 42,
        // and an empty table starts at 1 through coalesce.
        db.scalar(QStringLiteral("select setval(pg_get_serial_sequence(quote_ident(?),?),coalesce((select max(%1) from %2),0)+1,false)")
                      .arg(db.dialect().checkedIdent(column), db.dialect().checkedIdent(name)),
                  {name, column});
    }
}

} // namespace ServerIdentities
