/*
 * Turns a schema catalogue into a working account-set database, or brings an existing one up to
 * that catalogue. One of the two catalogue readers must run first: it fills the parsed tables and
 * columns that steer the building, and the raw rows that are later copied into the database.
 * Creation then makes tables, indexes and extra columns, and only after that are seed rows loaded,
 * because a seed is matched against the columns the table really has. The upgrade goes its own way
 * over the same catalogue and collects failures, where creation and seeding ask the operator at
 * each one. The free function at the end wraps creation and seeding for a new PostgreSQL database
 * and drops it again when they do not finish.
 */
#include "AccountSetBuilder.h"

#include <QSet>

#include "DataModule.h"
#include "DrugTextIndex.h"
#include "TsvFile.h"

#include <QDir>
#include <QFile>

// Tested with contains() on the whole text, so a table name matches when it occurs anywhere in it:
// BM_YP is found as its own entry and also inside BM_YPLB. A new table whose name is part of a
// listed one would be held back as well. The test is case-sensitive.
const QString AccountSetBuilder::kDemoOnlyTables =
    QStringLiteral("BM_SP,BM_CP,BM_YP,BM_SCCJ,BM_WLDW,BM_GHS,BM_DWLB,BM_GHSLB,BM_SPLB,BM_CPLB,BM_YPLB");

// Each of these gets CMFB and C1 to Cn when the tables are created with a column count above zero.
// The names go straight into the statement text, so they must be plain identifiers.
const QStringList AccountSetBuilder::kExtraColumnTables = {
    QStringLiteral("DHD_MX"), QStringLiteral("RKD_MX"), QStringLiteral("THD_MX"), QStringLiteral("XDD_MX"),
    QStringLiteral("XSD_MX"), QStringLiteral("XTD_MX"), QStringLiteral("BHD_MX"), QStringLiteral("SFD_MX"),
    QStringLiteral("BSD_MX"), QStringLiteral("BYD_MX"), QStringLiteral("DBD_MX"), QStringLiteral("PDD_MX"),
    QStringLiteral("PDD_FB"), QStringLiteral("QCKCD_MX"), QStringLiteral("KC_KCDTB")};

// Run by both creation and upgrade with the results ignored, so an entry that fails does not stop
// the others. A new entry therefore reaches existing account sets at their next upgrade. An entry
// changed under its old name does not: the name is taken there, the statement fails and the old
// index stays. A unique index is also refused where the rows already hold duplicates.
const QStringList AccountSetBuilder::kFixedIndexes = {
    QStringLiteral("Create index INDEX_BM_YP_JP   on BM_YP(JP)"),
    QStringLiteral("Create index INDEX_BM_SP_JP   on BM_SP(JP)"),
    QStringLiteral("Create index INDEX_BM_SP_HH   on BM_SP(HH)"),
    QStringLiteral("Create index INDEX_BM_YP_TM   on BM_YP(TM)"),
    QStringLiteral("Create index INDEX_BM_YP_ID   on BM_YP(ID)"),
    QStringLiteral("Create index INDEX_BM_YP_MC   on BM_YP(MC)"),
    QStringLiteral("Create index INDEX_BM_YP_LB   on BM_YP(LB)"),
    QStringLiteral("Create index INDEX_BM_SP_TM   on BM_SP(TM)"),
    QStringLiteral("Create index INDEX_BM_CP_TM   on BM_CP(TM)"),
    QStringLiteral("Create index INDEX_XSD_ZB_ZDR on XSD_ZB(ZDR)"),
    QStringLiteral("Create index INDEX_XTD_ZB_ZDR on XTD_ZB(ZDR)"),
    QStringLiteral("Create index INDEX_GG_QX_ZJF on GG_QX(ZJF)"),
    QStringLiteral("Create index INDEX_GG_QX_ZJF on GG_QX(ZJF)"),
    QStringLiteral("Create index INDEX_XSD_ZB_DWBM on XSD_ZB(DWBM)"),
    QStringLiteral("Create index INDEX_KC_KCDTB_BMYPKY on KC_KCDTB(BMBM,YPBM,KYSL)"),
    QStringLiteral("Create index INDEX_KC_KCDTB_YXQZ on KC_KCDTB(YXQZ)"),
    // The stock movements by drug: the ledger of one drug and the reports over a category read
    // that drug's lines, not every line of the account set.
    QStringLiteral("Create index INDEX_QCKCD_MX_YPBM on QCKCD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_RKD_MX_YPBM on RKD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_CLD_MX_YPBM on CLD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_ASS_ZB_YPBM on ASS_ZB(YPBM)"),
    QStringLiteral("Create index INDEX_XTD_MX_YPBM on XTD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_DBD_MX_YPBM on DBD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_BYD_MX_YPBM on BYD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_XSD_MX_YPBM on XSD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_THD_MX_YPBM on THD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_PDD_MX_YPBM on PDD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_BSD_MX_YPBM on BSD_MX(YPBM)"),
    QStringLiteral("Create index INDEX_CLD_ZB_YPBM on CLD_ZB(YPBM)"),
    QStringLiteral("Create index INDEX_ASS_MX_YPBM on ASS_MX(YPBM)"),
    QStringLiteral("Create index INDEX_TZD_MX_YPBM on TZD_MX(YPBM)"),
    // The column descriptions of one table, looked up by its name folded to capitals (every
    // commit's partner balances, the row sets' decimals): without it a scan of the whole catalogue.
    QStringLiteral("Create index INDEX_GG_TB_MX_TABLENAME on GG_TB_MX(upper(TableName))"),
    // One row per day of a department's month: two operators creating one month cannot both store it.
    QStringLiteral("Create unique index INDEX_GSP_WSDJLB_NYBR on GSP_WSDJLB(N,Y,BMBM,R)")};

// Both arguments are kept as references and must outlive the builder. The catalogue is still empty
// here, so without a call to one of the catalogue readers the creation loop finds no table to
// make.
AccountSetBuilder::AccountSetBuilder(Db::Connection &target, Prompter &prompter)
    : m_db(target), m_prompter(prompter)
{
}

void AccountSetBuilder::useBuiltInCatalogue()
{
    // An SQLite database named ":memory:" belongs to its connection and vanishes with it. That is
    // enough here, since useCatalogue copies the rows into members before this function returns.
    // Going through a database lets the built-in catalogue take the same reading path as a
    // catalogue file.
    Db::Connection memory;
    Db::ConnectionParams p;
    p.file = QStringLiteral(":memory:");
    memory.open(p);
    SchemaCatalogue::createCatalogueTables(memory);
    SchemaCatalogue::fillFromBuiltIn(memory);
    useCatalogue(memory);
}

void AccountSetBuilder::useCatalogue(Db::Connection &catalogue)
{
    // Emptied first so that a second catalogue replaces the first one; the column lists are only
    // appended to below and would otherwise hold every column twice.
    m_tables.clear();
    m_columns.clear();
    // The raw rows are kept beside the parsed ones because CopyCatalogue writes columns by name,
    // including ones the structs have no member for.
    m_rawTables = catalogue.select(QStringLiteral("select * from TB_ZB order by ID"));
    m_rawColumns = catalogue.select(QStringLiteral("select * from TB_MX order by TableName,XH"));
    for (const Db::Row &r : m_rawTables) {
        CatalogueTable t;
        t.ID = r.integer(QStringLiteral("ID"));
        t.TableName = r.text(QStringLiteral("TableName"));
        t.DisplayName = r.text(QStringLiteral("DisplayName"));
        t.IsType = r.text(QStringLiteral("IsType"));
        t.IsUse = r.text(QStringLiteral("IsUse"));
        t.IsExecute = r.text(QStringLiteral("IsExecute"));
        t.IsEnd = r.text(QStringLiteral("IsEnd"));
        t.UpDownFlag = r.text(QStringLiteral("UpDownFlag"));
        t.BillName = r.text(QStringLiteral("BillName"));
        m_tables.push_back(t);
    }
    for (const Db::Row &r : m_rawColumns) {
        CatalogueColumn c;
        c.TableName = r.text(QStringLiteral("TableName"));
        c.XH = r.integer(QStringLiteral("XH"));
        c.MC = r.text(QStringLiteral("MC"));
        c.LX = r.text(QStringLiteral("LX"));
        c.KD = r.integer(QStringLiteral("KD"));
        c.XSW = r.integer(QStringLiteral("XSW"));
        c.AllowNull = r.text(QStringLiteral("AllowNull"));
        c.MR = r.text(QStringLiteral("MR"));
        c.SM = r.text(QStringLiteral("SM"));
        // Keyed in capitals, so each lookup must fold its table name the same way; TB_ZB and TB_MX
        // may then spell a name in different case.
        m_columns[c.TableName.toUpper()].push_back(c);
    }
    // The query orders by the name as stored, so spellings that differ only in case arrive as
    // separate runs and are merged under one key. Sorting by XH puts the merged list in order:
    // runs 1,3 and 2 become 1,2,3. Being stable, the sort keeps the order read for equal XH.
    for (auto &[name, cols] : m_columns)
        std::stable_sort(cols.begin(), cols.end(), [](const auto &a, const auto &b) { return a.XH < b.XH; });
}

// Only an exact capital "T" counts as in use. The ID order of the query is kept, and with it the
// order in which tables are created, seeded and upgraded.
std::vector<CatalogueTable> AccountSetBuilder::tablesInUse() const
{
    std::vector<CatalogueTable> out;
    for (const CatalogueTable &t : m_tables)
        if (t.IsUse == QLatin1String("T"))
            out.push_back(t);
    return out;
}

QString AccountSetBuilder::CreateTableFromCatalogue(const QString &tableName) const
{
    // A table without catalogue columns is passed on with an empty list instead of raising an
    // error here.
    const auto it = m_columns.find(tableName.toUpper());
    static const std::vector<CatalogueColumn> none;
    return SchemaCatalogue::createTableStatement(m_db.kind(), tableName, it == m_columns.end() ? none : it->second);
}

void AccountSetBuilder::readInstallationSettings(const TFormDM &dm)
{
    // Without a Default.ini object the count is 0, which means no extra line columns at all.
    m_cmMax = dm.DefaultIni ? dm.DefaultIni->ReadInteger(QStringLiteral("Public"), QStringLiteral("CM_MAX"), 0) : 0;
    m_seedFolder = dm.programPath(QStringLiteral("ShareDATA"));
}

// Destructive: a table in use that already exists is dropped with its rows. Use
// UpgradeAccountSetTables for a database whose data must stay.
bool AccountSetBuilder::CreateAccountSetTables()
{
    for (const CatalogueTable &t : tablesInUse()) {
        // Only a table that is there is dropped: a new server database would log a failure each.
        if (m_db.tableExists(t.TableName))
            m_db.tryExec(QStringLiteral("Drop Table ") + t.TableName);
        QString error;
        // The follow-up statements run only while ok holds, so after the first failure the rest
        // are skipped and the error text still belongs to the statement that failed.
        bool ok = m_db.tryExec(CreateTableFromCatalogue(t.TableName), &error);
        if (ok) {
            const auto it = m_columns.find(t.TableName.toUpper());
            if (it != m_columns.end())
                for (const QString &sql : SchemaCatalogue::afterCreateStatements(m_db.kind(), t.TableName, it->second))
                    ok = ok && m_db.tryExec(sql, &error);
        }
        if (!ok) {
            const QString question = QStringLiteral("创建系统表") + t.TableName + QStringLiteral("失败！原因：") + error
                                     + QStringLiteral("继续吗？");
            // Yes goes on with the next table and leaves this one as it is. No returns at once:
            // the tables made so far remain, and indexes and extra columns are not attempted.
            if (!m_prompter.askYesNo(question, QStringLiteral("提示")))
                return false;
        }
    }
    for (const QString &sql : kFixedIndexes)
        m_db.tryExec(sql);
    // The drug filter's text index; without it (no FTS5, no pg_trgm) the lists filter unindexed.
    DrugTextIndex::create(m_db);
    // With a count of 3, each listed table gets CMFB, C1, C2 and C3. Every column is its own
    // statement with its result ignored, so one that fails does not hold up the others.
    if (m_cmMax > 0)
        for (const QString &table : kExtraColumnTables) {
            m_db.tryExec(QStringLiteral("Alter Table ") + table + QStringLiteral(" add CMFB varchar(200) null"));
            for (int n = 1; n <= m_cmMax; ++n)
                m_db.tryExec(QStringLiteral("Alter Table %1 add C%2 integer null").arg(table).arg(n));
        }
    return true;
}

// Inserts seed rows into a table that must already exist. It adds to the rows present and clears
// nothing, which lets demo rows follow the ordinary ones; calling it twice with the same text
// inserts the rows twice or fails on a key.
void AccountSetBuilder::loadSeed(const QString &table, const QString &seedText)
{
    const TsvFile seed = TsvFile::parse(seedText, table);
    QStringList tableColumns = m_db.columns(table);
    if (tableColumns.isEmpty())
        throw Db::Error(QStringLiteral("表[%1]不存在").arg(table));
    // Fields the table also has are copied by name; the others are ignored.
    QStringList cols;
    // Runs parallel to cols: entry n is the position in the seed row of the value for column n.
    // With the header ID,OLD,MC and a table that has ID and MC, cols holds ID and MC, fieldIndex
    // holds 0 and 2, and the value of OLD is never bound.
    QList<int> fieldIndex;
    for (int i = 0; i < seed.header().size(); ++i)
        for (const QString &c : tableColumns)
            if (c.compare(seed.header().at(i), Qt::CaseInsensitive) == 0) {
                cols << m_db.dialect().ident(c);
                fieldIndex << i;
                break;
            }
    if (cols.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // The three-argument form of arg() fills all places in one pass, so a percent sign inside a
    // column name is not taken for a place marker.
    const QString sql = QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(','), marks.join(','));
    // Each row is posted by itself: the rows before a failing one stay. One transaction around
    // them only spares the file kind a disk sync per row.
    Db::Transaction tx(m_db);
    for (const QVariantList &row : seed.rows()) {
        Db::Params params;
        for (int i : fieldIndex)
            params << row.at(i);
        Db::Transaction posted(m_db);
        try {
            m_db.exec(sql, params);
            posted.commit();
        } catch (...) {
            // Undo the failing row first, then commit the outer transaction, then pass the error
            // on. If row 3 of 5 fails, rows 1 and 2 stay, row 3 is undone and rows 4 and 5 are not
            // tried. Without the outer commit the earlier rows would not be kept.
            posted.rollback();
            tx.commit();
            throw;
        }
    }
    tx.commit();
}

QString AccountSetBuilder::seedTextOf(const QString &table) const
{
    const QString local = m_seedFolder.isEmpty() ? QString() : QDir(m_seedFolder).filePath(table + QStringLiteral(".tsv"));
    // A file in the seed folder replaces the built-in rows completely; the two are not merged. An
    // empty file thus gives an empty text, and the callers load nothing for that table.
    if (local.isEmpty() || !QFile::exists(local))
        return SchemaCatalogue::builtInSeedText(table);
    QFile f(local);
    // A file that exists but cannot be opened is an error, not a reason to fall back to the
    // built-in rows; the callers report it against the table.
    if (!f.open(QIODevice::ReadOnly))
        throw Db::Error(f.errorString());
    return QString::fromUtf8(f.readAll());
}

bool AccountSetBuilder::LoadCatalogueAndSampleData(bool demo)
{
    for (const CatalogueTable &t : tablesInUse()) {
        const QString name = t.TableName;
        // These two are filled by CopyCatalogue at the end, from the catalogue in use and not from
        // a seed.
        if (name.compare(QLatin1String("GG_TB_ZB"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("GG_TB_MX"), Qt::CaseInsensitive) == 0)
            continue;
        if (!demo && kDemoOnlyTables.contains(name))
            continue;
        try {
            const QString seedText = seedTextOf(name);
            if (!seedText.isEmpty())
                loadSeed(name, seedText);
            // Rows that only show how the program works (stores, their warehouses and staff)
            // come on top of the installation's rows of the same table.
            if (demo) {
                const QString demoText = SchemaCatalogue::builtInSeedText(QStringLiteral("demo/") + name);
                if (!demoText.isEmpty())
                    loadSeed(name, demoText);
            }
        } catch (const std::exception &e) {
            const QString question = QStringLiteral("导入") + name + QStringLiteral("失败！原因：")
                                     + QString::fromUtf8(e.what()) + QStringLiteral("。继续吗？");
            // Answering yes keeps the rows loaded before the failure and moves on to the next
            // table. Answering no returns before the catalogue copy, so GG_TB_ZB and GG_TB_MX are
            // not filled.
            if (!m_prompter.askYesNo(question, QStringLiteral("提示")))
                return false;
        }
    }

    // Outside the try block above: a failure here is not put to the operator but reaches the
    // caller as an exception.
    CopyCatalogue();
    return true;
}

void AccountSetBuilder::CopyCatalogue()
{
    // Deleting and refilling share one transaction, so a failure part way does not commit emptied
    // tables. A catalogue must have been read before, or both tables end up with no rows.
    Db::Transaction tx(m_db);
    m_db.exec(QStringLiteral("delete from GG_TB_ZB"));
    m_db.exec(QStringLiteral("delete from GG_TB_MX"));
    // The catalogue copy: every table whatever IsUse says, then every column; each in one batch.
    const QStringList zbColumns = m_db.columns(QStringLiteral("GG_TB_ZB"));
    const QStringList mxColumns = m_db.columns(QStringLiteral("GG_TB_MX"));
    // The column list comes from the target table, and valueOf supplies each value by column name.
    // A target column the catalogue row lacks is stored as null, and a catalogue column the target
    // lacks is left out.
    auto insertAll = [this](const QString &table, const QStringList &targetColumns,
                            const std::function<QVariant(const QString &column, int row)> &valueOf, int rowCount) {
        QStringList cols, marks;
        for (const QString &c : targetColumns) {
            cols << m_db.dialect().ident(c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(','), marks.join(','));
        for (int r = 0; r < rowCount; ++r) {
            Db::Params params;
            for (const QString &c : targetColumns)
                params << valueOf(c, r);
            m_db.exec(sql, params);
        }
    };

    insertAll(QStringLiteral("GG_TB_ZB"), zbColumns,
              [this](const QString &c, int r) {
                  const Db::Row &row = m_rawTables.at(r);
                  return row.has(c) ? row.value(c) : QVariant();
              },
              int(m_rawTables.size()));
    insertAll(QStringLiteral("GG_TB_MX"), mxColumns,
              [this](const QString &c, int r) {
                  const Db::Row &row = m_rawColumns.at(r);
                  return row.has(c) ? row.value(c) : QVariant();
              },
              int(m_rawColumns.size()));
    tx.commit();
}

QStringList AccountSetBuilder::UpgradeAccountSetTables()
{
    QStringList failures;
    // Records a failing statement with its reason and lets the upgrade go on; the result matters
    // only where later steps need the statement to have worked.
    auto run = [&](const QString &sql) {
        QString error;
        if (m_db.tryExec(sql, &error))
            return true;
        failures << sql + QStringLiteral("：") + error;
        return false;
    };
    for (const CatalogueTable &t : tablesInUse()) {
        const auto it = m_columns.find(t.TableName.toUpper());
        if (it == m_columns.end())
            continue;
        if (!m_db.tableExists(t.TableName)) {
            if (!run(CreateTableFromCatalogue(t.TableName)))
                continue;
            for (const QString &sql : SchemaCatalogue::afterCreateStatements(m_db.kind(), t.TableName, it->second))
                run(sql);
            // A table new to this account set holds what it holds in a new one; the demo rule's
            // master tables stay empty, as in a working set.
            if (!kDemoOnlyTables.contains(t.TableName)
                && t.TableName.compare(QLatin1String("GG_TB_ZB"), Qt::CaseInsensitive) != 0
                && t.TableName.compare(QLatin1String("GG_TB_MX"), Qt::CaseInsensitive) != 0) {
                // Only the ordinary seed is read here, not the demo text. A failure is noted and
                // the table stays, so the next upgrade finds it present and does not seed it
                // again.
                try {
                    const QString seedText = seedTextOf(t.TableName);
                    if (!seedText.isEmpty())
                        loadSeed(t.TableName, seedText);
                } catch (const std::exception &e) {
                    failures << QStringLiteral("导入") + t.TableName + QStringLiteral("：") + QString::fromUtf8(e.what());
                }
            }
            // A table just created already has the catalogue's columns and widths, so the
            // comparison below is for tables that were there before.
            continue;
        }
        QSet<QString> have;
        for (const QString &c : m_db.columns(t.TableName))
            have.insert(c.toUpper());
        for (const CatalogueColumn &c : it->second)
            if (!have.contains(c.MC.toUpper()))
                run(SchemaCatalogue::addColumnStatement(m_db.kind(), t.TableName, c));
        // The file kind does not enforce text widths; the server does.
        if (m_db.kind() == Db::Kind::PostgreSQL) {
            std::map<QString, int> widths;
            // PostgreSQL folds unquoted names to lower case, hence the lowered table name in the
            // query; the column names are folded to capitals on both sides of the comparison. The
            // current_schema() test keeps out a table of the same name in another schema.
            m_db.forEach(QStringLiteral("select column_name,character_maximum_length from information_schema.columns "
                                        "where table_schema=current_schema() and table_name=? "
                                        "and data_type='character varying'"),
                         {t.TableName.toLower()}, [&widths](const Db::Row &r) {
                             widths[r.text(QStringLiteral("column_name")).toUpper()] =
                                 r.integer(QStringLiteral("character_maximum_length"));
                         });
            for (const CatalogueColumn &c : it->second) {
                const auto w = widths.find(c.MC.toUpper());
                // Widens only. A recorded width of 20 against a KD of 50 becomes varchar(50),
                // while 50 against 20 is left alone, so stored texts still fit.
                if (c.LX == QLatin1String("varchar") && w != widths.end() && w->second > 0 && w->second < c.KD)
                    // Written as the table rule wrote it: a catalogue name may be Chinese.
                    run(QStringLiteral("alter table %1 alter column %2 type varchar(%3)")
                            .arg(m_db.dialect().checkedIdent(t.TableName), m_db.dialect().ident(c.MC))
                            .arg(c.KD));
            }
        }
    }
    // An index already there fails harmlessly.
    for (const QString &sql : kFixedIndexes)
        m_db.tryExec(sql);
    DrugTextIndex::create(m_db);
    // Checked first because the copy begins by deleting from both tables, and either may be
    // missing if the catalogue does not mark it for use or its creation failed above.
    if (m_db.tableExists(QStringLiteral("GG_TB_ZB")) && m_db.tableExists(QStringLiteral("GG_TB_MX"))) {
        try {
            CopyCatalogue();
        } catch (const Db::Error &e) {
            failures << QStringLiteral("GG_TB_ZB/GG_TB_MX：") + e.message();
        }
    }
    return failures;
}

bool CreateServerAccountSet(const Db::ConnectionParams &target, Db::Connection *catalogue, const TFormDM *installation,
                            bool demo, Prompter &prompter)
{
    if (target.kind != Db::Kind::PostgreSQL)
        throw Db::Error(QStringLiteral("not a server account set"));
    {
        // A PostgreSQL session has to name an existing database, and the target is not there yet,
        // so the check connects to "postgres". The inner block ends this connection before the
        // database is created.
        Db::ConnectionParams maintenance = target;
        maintenance.database = QStringLiteral("postgres");
        Db::Connection admin;
        admin.open(maintenance);
        if (admin.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {target.database}).toInt() > 0)
            throw Db::Error(QStringLiteral("数据库[%1]已经存在").arg(target.database));
    }
    // Kept before the try block: if the creation is refused, for instance because someone made the
    // same database after the check, the clean-up below must not drop a database this call did not
    // create.
    Db::createServerDatabase(target, target.database);
    bool built = false;
    try {
        // Local to the try block, so the connection is gone before either drop below runs;
        // PostgreSQL refuses to drop a database that still has sessions.
        Db::Connection db;
        db.open(target);
        AccountSetBuilder builder(db, prompter);
        if (catalogue)
            builder.useCatalogue(*catalogue);
        else
            builder.useBuiltInCatalogue();
        if (installation)
            builder.readInstallationSettings(*installation);
        // The second step runs only when the first returned true. A false from either means the
        // operator stopped, which leads to the drop and a false result without an exception.
        built = builder.CreateAccountSetTables() && builder.LoadCatalogueAndSampleData(demo);
    } catch (...) {
        Db::dropServerDatabase(target, target.database);
        throw;
    }
    // A half-built database made here is no account set; a new attempt starts afresh.
    if (!built)
        Db::dropServerDatabase(target, target.database);
    return built;
}
