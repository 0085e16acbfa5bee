// The table rule in both dialects and an account set built from the real catalogue.
#include "TestEnv.h"

#include "AccountSetBuilder.h"
#include "SchemaCatalogue.h"

namespace {
// Only the code, type, width and null flag have to be given. The scale stands last though it is
// stored before AllowNull: col("JE", "numeric", 18, "T", "default 0", 2) sets KD 18 and XSW 2,
// which the rule prints as numeric(18,2).
CatalogueColumn col(const char *mc, const char *lx, int kd, const char *allowNull, const char *mr = "", int xsw = 0)
{
    CatalogueColumn c;
    c.MC = mc;
    c.LX = lx;
    c.KD = kd;
    c.XSW = xsw;
    c.AllowNull = allowNull;
    c.MR = mr;
    return c;
}
} // namespace

TEST(TableRule, CodeTableInBothDialects)
{
    const std::vector<CatalogueColumn> cols{col("BM", "varchar", 10, "F"), col("MC", "varchar", 50, "T"),
                                            col("QY_FLAG", "varchar", 1, "T")};
    // The text is compared whole, so column order, commas and the constraint's name (table name
    // plus _INDEX) count too. AllowNull "F" gives not null, "T" gives null.
    EXPECT_EQ(SchemaCatalogue::createTableStatement(Db::Kind::PostgreSQL, "BM_YLLB", cols),
              "create table BM_YLLB(BM varchar(10) not null,MC varchar(50) null,QY_FLAG varchar(1) null,"
              "constraint BM_YLLB_INDEX primary key(BM))");
    EXPECT_EQ(SchemaCatalogue::createTableStatement(Db::Kind::SQLite, "BM_YLLB", cols),
              "create table BM_YLLB(BM varchar(10) not null,MC varchar(50) null,QY_FLAG varchar(1) null,"
              "constraint BM_YLLB_INDEX primary key(BM))");
}

TEST(TableRule, WidthsDefaultsAndKeys)
{
    // The expected fragments end in a comma because the key constraint follows the last column. A
    // width of 300 is cut to 255 for SQLite and kept for the server, and a default is written only
    // where the column may be null: the same "@@datetime" with "F" gives plain not null. "Default"
    // is a reserved word and must be quoted, in lower case on the server.
    struct Case {
        CatalogueColumn column;
        const char *sqlite;
        const char *server;
    } cases[] = {
        {col("SM", "varchar", 300, "T"), "SM varchar(255) null,", "SM varchar(300) null,"},
        {col("RQ", "datetime", 0, "T", "@@datetime"), "RQ datetime default (datetime('now','localtime')),",
         "RQ timestamp(0) default localtimestamp(0),"},
        {col("RQ", "datetime", 0, "F", "@@datetime"), "RQ datetime not null,", "RQ timestamp(0) not null,"},
        {col("JE", "numeric", 18, "T", "default 0", 2), "JE numeric(18,2) default 0,", "JE numeric(18,2) default 0,"},
        {col("PIC", "image", 0, "T"), "PIC blob null,", "PIC bytea null,"},
        {col("Default", "int", 0, "T"), "\"Default\" integer null,", "\"default\" integer null,"},
    };
    for (const Case &c : cases) {
        // ID goes in front so that the column under test is never the first or the sole one of its
        // table.
        const std::vector<CatalogueColumn> cols{col("ID", "varchar", 16, "F"), c.column};
        EXPECT_TRUE(SchemaCatalogue::createTableStatement(Db::Kind::SQLite, "T", cols).contains(c.sqlite))
            << SchemaCatalogue::createTableStatement(Db::Kind::SQLite, "T", cols).toStdString();
        EXPECT_TRUE(SchemaCatalogue::createTableStatement(Db::Kind::PostgreSQL, "T", cols).contains(c.server))
            << SchemaCatalogue::createTableStatement(Db::Kind::PostgreSQL, "T", cols).toStdString();
    }
}

class AccountSetTest : public vmtest::DbTest {};

TEST_P(AccountSetTest, EveryCatalogueTableExistsWithItsKey)
{
    Db::Connection &db = env->db();
    for (const CatalogueTable &t : SchemaCatalogue::builtInTables()) {
        if (t.IsUse != "T")
            continue;
        // A missing table ends the test here, since every column check after it would fail as
        // well.
        ASSERT_TRUE(db.tableExists(t.TableName)) << t.TableName.toStdString();
        const QStringList have = db.columns(t.TableName);
        // PostgreSQL folds unquoted names to lower case, so the names are compared without regard
        // to case.
        for (const CatalogueColumn &c : SchemaCatalogue::builtInColumns(t.TableName))
            EXPECT_TRUE(have.contains(c.MC, Qt::CaseInsensitive)) << t.TableName.toStdString() << "." << c.MC.toStdString();
    }
    // Rows in these two tables show that the set was seeded and not merely created.
    EXPECT_GT(db.scalar("select count(*) from GG_TB_ZB").toInt(), 0);
    EXPECT_GT(db.scalar("select count(*) from GG_TB_MX").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(AccountSetTest);
