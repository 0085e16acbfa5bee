#pragma once
// The schema catalogue: the tables (TB_ZB rows) and columns (TB_MX rows) from which every
// account-set database is built, and the rule that turns one table into CREATE TABLE.

#include "Database.h"

#include <QString>

#include <vector>

struct CatalogueTable {
    int ID = 0;
    QString TableName, DisplayName, IsType, IsUse, IsExecute, IsEnd, UpDownFlag, BillName;
};

struct CatalogueColumn {
    QString TableName;
    int XH = 0;
    QString MC, LX;
    int KD = 0, XSW = 0;
    QString AllowNull, MR, SM;
};

namespace SchemaCatalogue {

/// The catalogue carried by the program (":/schema"), tables in ID order.
std::vector<CatalogueTable> builtInTables();
/// The built-in columns of one table in XH order; empty when the table has no file.
std::vector<CatalogueColumn> builtInColumns(const QString &tableName);
/// The built-in seed rows of a table (a TsvFile text), or an empty text when it has none.
QString builtInSeedText(const QString &tableName);

/// A content hash of the built-in TB_ZB and TB_MX files: it changes whenever the catalogue
/// carried by the program changes.
QString builtInHash();

/// Creates TB_ZB and TB_MX in an account-set catalogue (when they do not exist yet).
void createCatalogueTables(Db::Connection &catalogue);
/// Replaces the rows of TB_ZB and TB_MX with the catalogue carried by the program.
void fillFromBuiltIn(Db::Connection &catalogue);

/// The CREATE TABLE statement of one table in the dialect of `kind`. Columns with AllowNull 'F'
/// are NOT NULL and form the primary key "<table>_INDEX"; a table without such a column gets an
/// empty key list, which the database rejects.
QString createTableStatement(Db::Kind kind, const QString &tableName, const std::vector<CatalogueColumn> &columns);
/// "alter table <table> add <column> <type> null": a column added to a table that has rows is
/// nullable whatever the catalogue says, so the rows already there stay valid.
QString addColumnStatement(Db::Kind kind, const QString &tableName, const CatalogueColumn &column);
/// Statements to run after the table is created (the file kind's auto-numbering of an identity
/// column that is not the table's single key).
QStringList afterCreateStatements(Db::Kind kind, const QString &tableName, const std::vector<CatalogueColumn> &columns);

} // namespace SchemaCatalogue
