/*
 * Reads the table and column descriptions built into the program as resources, copies them into
 * the catalogue tables TB_ZB and TB_MX, and turns them into SQL for SQLite or PostgreSQL. The
 * catalogue tables must exist before they are filled, so createCatalogueTables comes before
 * fillFromBuiltIn. For a new table, createTableStatement and afterCreateStatements belong
 * together: on SQLite the second supplies the triggers that number identity columns which the
 * first had to leave nullable. The hash covers the table descriptions but not the seed texts.
 */
#include "SchemaCatalogue.h"

#include "TsvFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace SchemaCatalogue {

std::vector<CatalogueTable> builtInTables()
{
    const TsvFile f = TsvFile::read(QStringLiteral(":/schema/catalogue.tsv"));
    std::vector<CatalogueTable> out;
    for (int r = 0; r < f.rowCount(); ++r) {
        CatalogueTable t;
        t.ID = f.text(r, QStringLiteral("ID")).toInt();
        t.TableName = f.text(r, QStringLiteral("TableName"));
        t.DisplayName = f.text(r, QStringLiteral("DisplayName"));
        t.IsType = f.text(r, QStringLiteral("IsType"));
        t.IsUse = f.text(r, QStringLiteral("IsUse"));
        t.IsExecute = f.text(r, QStringLiteral("IsExecute"));
        t.IsEnd = f.text(r, QStringLiteral("IsEnd"));
        t.UpDownFlag = f.text(r, QStringLiteral("UpDownFlag"));
        t.BillName = f.text(r, QStringLiteral("BillName"));
        out.push_back(t);
    }
    // Sorted by ID whatever the order in the resource; the stable sort keeps tables with equal IDs
    // in file order. A text that is no number counts as 0 and comes first among non-negative IDs.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.ID < b.ID; });
    return out;
}

std::vector<CatalogueColumn> builtInColumns(const QString &tableName)
{
    const QString path = QStringLiteral(":/schema/tables/%1.tsv").arg(tableName);
    // A table without a description of its own yields no columns, which fillFromBuiltIn takes as
    // nothing to insert.
    if (!QFile::exists(path))
        return {};
    const TsvFile f = TsvFile::read(path);
    std::vector<CatalogueColumn> out;
    for (int r = 0; r < f.rowCount(); ++r) {
        CatalogueColumn c;
        c.TableName = tableName;
        c.XH = f.text(r, QStringLiteral("XH")).toInt();
        c.MC = f.text(r, QStringLiteral("MC"));
        c.LX = f.text(r, QStringLiteral("LX"));
        c.KD = f.text(r, QStringLiteral("KD")).toInt();
        c.XSW = f.text(r, QStringLiteral("XSW")).toInt();
        c.AllowNull = f.text(r, QStringLiteral("AllowNull"));
        c.MR = f.text(r, QStringLiteral("MR"));
        c.SM = f.text(r, QStringLiteral("SM"));
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.XH < b.XH; });
    return out;
}

QString builtInSeedText(const QString &tableName)
{
    QFile f(QStringLiteral(":/schema/seed/%1.tsv").arg(tableName));
    // A table without seed data is a normal case and gives an empty text.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString builtInHash()
{
    // Computed on the first call and kept, since resources compiled into the program do not change
    // while it runs.
    static const QString hash = [] {
        QStringList files{QStringLiteral(":/schema/catalogue.tsv")};
        QDirIterator it(QStringLiteral(":/schema/tables"), {QStringLiteral("*.tsv")}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        // Directory iteration promises no order, and the hash depends on it, so the names are
        // sorted. The catalogue stays first because sorting starts at the second entry.
        std::sort(files.begin() + 1, files.end());
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString &name : files) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            h.addData(name.toUtf8());
            // The zero byte after each name and each content marks where it ends. Without it, name
            // "ab" with content "c" would hash like name "a" with content "bc".
            h.addData(QByteArrayView("\0", 1));
            h.addData(f.readAll());
            h.addData(QByteArrayView("\0", 1));
        }
        return QString::fromLatin1(h.result().toHex());
    }();
    return hash;
}

void createCatalogueTables(Db::Connection &catalogue)
{
    // Each table is tested by itself, so a catalogue holding just one of them gets the other, and
    // existing tables are left alone.
    if (!catalogue.tableExists(QStringLiteral("TB_ZB")))
        catalogue.exec(QStringLiteral(
            "create table TB_ZB(ID integer not null,TableName varchar(50) not null,DisplayName varchar(50),"
            "IsType varchar(1),IsUse varchar(1),IsExecute varchar(1),IsEnd varchar(1),UpDownFlag varchar(5),"
            "BillName varchar(50),constraint TB_ZB_INDEX primary key(TableName))"));
    if (!catalogue.tableExists(QStringLiteral("TB_MX")))
        catalogue.exec(QStringLiteral(
            "create table TB_MX(TableName varchar(50) not null,XH integer not null,MC varchar(50) not null,"
            "LX varchar(20),KD integer,XSW integer,AllowNull varchar(1),MR varchar(100),SM varchar(200),"
            "KD_BAK integer,constraint TB_MX_INDEX primary key(TableName,MC))"));
}

void fillFromBuiltIn(Db::Connection &catalogue)
{
    const std::vector<CatalogueTable> tables = builtInTables();
    // Emptying and refilling share one transaction, so an error midway never reaches the commit
    // with a half-filled catalogue.
    Db::Transaction tx(catalogue);
    catalogue.exec(QStringLiteral("delete from TB_MX"));
    catalogue.exec(QStringLiteral("delete from TB_ZB"));
    for (const CatalogueTable &t : tables) {
        catalogue.exec(QStringLiteral("insert into TB_ZB(ID,TableName,DisplayName,IsType,IsUse,IsExecute,IsEnd,"
                                      "UpDownFlag,BillName) values(?,?,?,?,?,?,?,?,?)"),
                       {t.ID, t.TableName, t.DisplayName, t.IsType, t.IsUse, t.IsExecute, t.IsEnd, t.UpDownFlag,
                        t.BillName});
        for (const CatalogueColumn &c : builtInColumns(t.TableName))
            // KD_BAK starts as the width itself: the schema upgrade restores widths from it.
            catalogue.exec(QStringLiteral("insert into TB_MX(TableName,XH,MC,LX,KD,XSW,AllowNull,MR,SM,KD_BAK) "
                                          "values(?,?,?,?,?,?,?,?,?,?)"),
                           {c.TableName, c.XH, c.MC, c.LX, c.KD, c.XSW, c.AllowNull, c.MR, c.SM, c.KD});
    }
    tx.commit();
}

namespace {

// True when the column is marked "F" and no other column is. On SQLite an integer column that is
// the whole primary key stands for the rowid and gets its number from the database; as part of a
// longer key it does not.
bool isSoleKey(const CatalogueColumn &c, const std::vector<CatalogueColumn> &columns)
{
    if (c.AllowNull != QLatin1String("F"))
        return false;
    return std::count_if(columns.begin(), columns.end(),
                         [](const CatalogueColumn &x) { return x.AllowNull == QLatin1String("F"); })
           == 1;
}

QString typeOf(Db::Kind kind, const CatalogueColumn &c)
{
    // SQLite is the file kind; the other branch of each choice is PostgreSQL's type name. A
    // varchar with KD 300 becomes varchar(255) in a file and varchar(300) on the server.
    const bool file = kind == Db::Kind::SQLite;
    if (c.LX == QLatin1String("identity"))
        return file ? QStringLiteral("integer") : QStringLiteral("integer generated by default as identity");
    if (c.LX == QLatin1String("varchar"))
        // The file kind keeps the old file databases' limit of 255 characters.
        return QStringLiteral("varchar(%1)").arg(file && c.KD >= 256 ? 255 : c.KD);
    if (c.LX == QLatin1String("numeric"))
        return QStringLiteral("numeric(%1,%2)").arg(c.KD).arg(c.XSW);
    if (c.LX == QLatin1String("datetime"))
        return file ? QStringLiteral("datetime") : QStringLiteral("timestamp(0)");
    if (c.LX == QLatin1String("image"))
        return file ? QStringLiteral("blob") : QStringLiteral("bytea");
    if (c.LX == QLatin1String("int"))
        return QStringLiteral("integer");
    return c.LX; // any other word is written unchanged
}

} // namespace

// Builds one create statement with the columns in the order given. Columns with AllowNull "T"
// carry their null or default clause; all others form the primary key, and MR is not used for
// them. A numeric column with KD 12, XSW 2 and an empty MR, for instance, ends in "numeric(12,2)
// null,".
QString createTableStatement(Db::Kind kind, const QString &tableName, const std::vector<CatalogueColumn> &columns)
{
    const Db::Dialect dialect(kind);
    QString sql = QStringLiteral("create table ") + tableName + QLatin1Char('(');
    QStringList keys;
    for (const CatalogueColumn &c : columns) {
        sql += dialect.ident(c.MC) + QLatin1Char(' ') + typeOf(kind, c);
        const bool serverIdentity = kind == Db::Kind::PostgreSQL && c.LX == QLatin1String("identity");
        // The file kind numbers such a column after the insert (afterCreateStatements), so it must
        // take the insert's NULL; its rows keep a value, and it stays in the key.
        const bool numberedAfterInsert =
            kind == Db::Kind::SQLite && c.LX == QLatin1String("identity") && !isSoleKey(c, columns);
        if (c.AllowNull == QLatin1String("T")) {
            if (c.MR.isEmpty()) {
                if (!serverIdentity) // the server's identity columns are never null
                    sql += QStringLiteral(" null");
            } else if (c.MR == QLatin1String("@@datetime")) {
                sql += QStringLiteral(" default ") + (kind == Db::Kind::SQLite ? QStringLiteral("(datetime('now','localtime'))")
                                                                               : QStringLiteral("localtimestamp(0)"));
            } else {
                // MR is written as it stands, so it must be a complete clause, such as "default
                // 0", and not just the value.
                sql += QLatin1Char(' ') + c.MR;
            }
            sql += QLatin1Char(',');
        } else {
            sql += numberedAfterInsert ? QStringLiteral(",") : QStringLiteral(" not null,");
            keys << dialect.ident(c.MC);
        }
    }
    // The constraint always follows the columns, which is why each of them can end with a comma.
    sql += QStringLiteral("constraint ") + tableName + QStringLiteral("_INDEX primary key(") + keys.join(',')
           + QStringLiteral("))");
    return sql;
}

QString addColumnStatement(Db::Kind kind, const QString &tableName, const CatalogueColumn &column)
{
    // Works on a copy so that an identity column can be added as a plain integer: typeOf would
    // otherwise ask PostgreSQL for a generated column.
    CatalogueColumn c = column;
    if (c.LX == QLatin1String("identity"))
        c.LX = QStringLiteral("int");
    const Db::Dialect dialect(kind);
    QString sql = QStringLiteral("alter table ") + dialect.checkedIdent(tableName) + QStringLiteral(" add ")
                  + dialect.ident(c.MC) + QLatin1Char(' ') + typeOf(kind, c);
    if (c.MR == QLatin1String("@@datetime"))
        return sql; // SQLite adds no column with a non-constant default; new rows get it from the program
    // AllowNull is not consulted: rows already in the table have no value for the new column, so
    // it is nullable unless MR says otherwise, and it does not join the key.
    return c.MR.isEmpty() ? sql + QStringLiteral(" null") : sql + QLatin1Char(' ') + c.MR;
}

QStringList afterCreateStatements(Db::Kind kind, const QString &tableName, const std::vector<CatalogueColumn> &columns)
{
    QStringList out;
    if (kind != Db::Kind::SQLite)
        return out;
    const Db::Dialect dialect(kind);
    for (const CatalogueColumn &c : columns) {
        // A single integer key numbers itself; any other identity column is numbered on insert.
        if (c.LX != QLatin1String("identity") || isSoleKey(c, columns))
            continue;
        const QString col = dialect.ident(c.MC);
        // The trigger fires only for rows inserted without a number, so an explicit value is kept.
        // max ignores the new row's null: existing numbers 1, 2 and 5 give 6, and coalesce makes
        // the first row 1. The row is found by rowid because its key column is still null.
        out << QStringLiteral("create trigger %1_%2_identity after insert on %1 when new.%3 is null begin "
                              "update %1 set %3=(select coalesce(max(%3),0)+1 from %1) where rowid=new.rowid; end")
                   .arg(tableName, c.MC, col);
    }
    return out;
}

} // namespace SchemaCatalogue
