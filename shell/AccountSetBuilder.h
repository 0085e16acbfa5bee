#pragma once
// Builds the tables of a new account-set database from the schema catalogue, adds the fixed
// indexes and the extra line columns, loads the seed rows and copies the catalogue into
// GG_TB_ZB and GG_TB_MX. The set-up dialog drives it on MainConnection.

#include "Prompter.h"
#include "SchemaCatalogue.h"
#include "Database.h"

#include <QString>

class TFormDM;

#include <map>
#include <vector>

class AccountSetBuilder {
public:
    AccountSetBuilder(Db::Connection &target, Prompter &prompter);

    /// Reads TB_ZB and TB_MX from the account-set catalogue (data/zt.db).
    void useCatalogue(Db::Connection &catalogue);
    /// Uses the catalogue carried by the program (tests and tools without a catalogue file).
    void useBuiltInCatalogue();
    /// The number of extra integer columns C1..Cn of the line tables (`CM_MAX` of Default.ini).
    void setExtraLineColumns(int cmMax) { m_cmMax = cmMax; }
    /// Folder whose "<table>.tsv" files replace the built-in seed rows (ShareDATA of the program).
    void setSeedFolder(const QString &folder) { m_seedFolder = folder; }
    /// What the set-up takes from the installation when it opens: `CM_MAX` of section `Public`
    /// of Default.ini (default 0) and the seed folder "ShareDATA" of the program folder.
    void readInstallationSettings(const TFormDM &dm);

    /// The CREATE TABLE statement of one catalogue table in the target's dialect.
    QString CreateTableFromCatalogue(const QString &tableName) const;
    /// Creates every table marked for use, then the fixed indexes and the extra line columns.
    /// False when the operator stopped at a failing table.
    bool CreateAccountSetTables();
    /// Loads the seed rows (the master tables of the demo rule only when `demo`) and copies the
    /// catalogue. False when the operator stopped at a failing table.
    bool LoadCatalogueAndSampleData(bool demo);

    /// Brings an existing account set up to the catalogue without touching its rows: creates the
    /// tables in use that it lacks (with their seed rows, but the demo rule's), adds the columns its tables lack, widens (server kind) the
    /// text columns narrower than the catalogue's, makes the fixed indexes and copies the
    /// catalogue into GG_TB_ZB and GG_TB_MX again. Running it again changes nothing. Returns the
    /// statements that failed, each with its reason.
    QStringList UpgradeAccountSetTables();
    /// Replaces the rows of GG_TB_ZB and GG_TB_MX with the catalogue, in one transaction.
    void CopyCatalogue();

    /// The tables the demo rule keeps out of a working database (a substring test on this text).
    static const QString kDemoOnlyTables;
    /// The fifteen line tables that get the extra columns.
    static const QStringList kExtraColumnTables;
    static const QStringList kFixedIndexes;

private:
    std::vector<CatalogueTable> tablesInUse() const;
    void loadSeed(const QString &table, const QString &seedText);
    /// The seed rows of a table: ShareDATA's file when there is one, else the built-in rows.
    QString seedTextOf(const QString &table) const;

    Db::Connection &m_db;
    Prompter &m_prompter;
    std::vector<CatalogueTable> m_tables;
    std::map<QString, std::vector<CatalogueColumn>> m_columns; // by upper-case table name
    std::vector<Db::Row> m_rawTables;  // TB_ZB rows as read, for the catalogue copy
    std::vector<Db::Row> m_rawColumns; // TB_MX rows as read
    int m_cmMax = 0;
    QString m_seedFolder;
};

/// Creates the database `target.database` on the server of `target` (through the server's
/// maintenance database with the same login; a database of that name already there is refused)
/// and builds an account set in it as the set-up does: the tables of `catalogue` (the catalogue
/// carried by the program when null) with the installation's settings of `installation` when
/// given, the seed rows and, with `demo`, the demo rows. False when the operator stopped at a
/// failing table (the prompter's last message says why); throws Db::Error when the server refuses.
bool CreateServerAccountSet(const Db::ConnectionParams &target, Db::Connection *catalogue, const TFormDM *installation,
                            bool demo, Prompter &prompter);
