/*
 * Keeps the local SQLite catalogue usable and turns its GG_ZT rows into entries and connection
 * parameters. `open` has to run first: it leaves ZTConnection open with the tables, the LineNo
 * column and the schema catalogue in place, and `loadList` and `find` then query that connection.
 * A chosen row goes from `find` to `connectionParams`, which gets a file path from `databaseFile`
 * or a log-in from `serverPassword`. No state is kept here between calls; it lives in the
 * connection and the catalogue file.
 */
#include "AccountSetCatalogue.h"

#include "MD5.h"

#include "DataProtection.h"
#include "SchemaCatalogue.h"

#include <QDir>
#include <QFileInfo>

AccountSetEntry AccountSetEntry::fromRow(const Db::Row &row)
{
    AccountSetEntry e;
    // Columns that older catalogues lack keep their defaults.
    auto text = [&row](const char *c) { return row.has(QLatin1String(c)) ? row.text(QLatin1String(c)) : QString(); };
    // The fallback also covers a null in a column that exists, so a row whose number was never
    // filled reads the same as one from a table without that column.
    auto integer = [&row](const char *c, int fallback) {
        return row.has(QLatin1String(c)) && !row.isNull(QLatin1String(c)) ? row.integer(QLatin1String(c)) : fallback;
    };
    e.XH = integer("XH", 0);
    e.MC = text("MC");
    if (row.has(QStringLiteral("RQ")))
        e.RQ = row.dateTime(QStringLiteral("RQ"));
    e.DBType = integer("DBType", 0);
    e.DBName1 = text("DBName1");
    e.DBName2 = text("DBName2");
    e.ServerName = text("ServerName");
    e.UserID = text("UserID");
    e.UserPass = text("UserPass");
    e.TimeOut = integer("TimeOut", 0);
    // The fallback 1 equals the value that `repairLineNo` writes into rows of an older table.
    e.LineNo = integer("LineNo", 1);
    e.Default = integer("Default", 0);
    e.ZTType = integer("ZTType", 0);
    e.Detail = text("Detail");
    return e;
}

namespace AccountSetCatalogue {

namespace {

const QString kCatalogueFile = QStringLiteral("data/zt.db");

void createTables(Db::Connection &zt)
{
    // Default is an SQL keyword, so that column name must go through the dialect's quoting;
    // unquoted, the create statement would be a syntax error.
    const Db::Dialect &d = zt.dialect();
    if (!zt.tableExists(QStringLiteral("GG_ZT")))
        zt.exec(QStringLiteral("create table GG_ZT(XH int,MC varchar(30),RQ datetime,DBType int,DBName1 varchar(200),"
                               "DBName2 varchar(200),ServerName varchar(50),UserID varchar(50),UserPass varchar(200),"
                               "TimeOut int,LineNo int,%1 int,ZTType int,Detail varchar(100))")
                    .arg(d.ident(QStringLiteral("Default"))));
    if (!zt.tableExists(QStringLiteral("GG_DL")))
        zt.exec(QStringLiteral("create table GG_DL(BM varchar(20) not null,MC varchar(50),DLMC varchar(50),"
                               "MM varchar(200),JZMM varchar(1),constraint GG_DL_INDEX primary key(BM))"));
    SchemaCatalogue::createCatalogueTables(zt);
    if (!zt.tableExists(QStringLiteral("CATALOGUE_VERSION")))
        zt.exec(QStringLiteral("create table CATALOGUE_VERSION(Hash varchar(64))"));
}

// Column names are compared without case, as SQL does; a case-sensitive test could miss an
// existing column and lead to adding it twice.
bool hasColumn(Db::Connection &zt, const QString &table, const QString &column)
{
    return zt.columns(table).contains(column, Qt::CaseInsensitive);
}

void repairLineNo(Db::Connection &zt)
{
    if (hasColumn(zt, QStringLiteral("GG_ZT"), QStringLiteral("LineNo")))
        return;
    // The update runs only in the call that adds the column, so values stored later are not set
    // back to 1 at the next `open`.
    zt.exec(QStringLiteral("alter table GG_ZT add LineNo int null"));
    zt.exec(QStringLiteral("update GG_ZT set LineNo=1"));
}

// An installation brings its schema catalogue with the program: a catalogue loaded from another
// version of the program is replaced.
void refreshSchemaCatalogue(Db::Connection &zt)
{
    const QString hash = SchemaCatalogue::builtInHash();
    // Emptiness is tested apart from the hash, so an empty TB_ZB is filled even when the stored
    // hash still matches.
    const bool empty = zt.scalar(QStringLiteral("select count(*) from TB_ZB")).toInt() == 0;
    if (!empty && zt.scalar(QStringLiteral("select Hash from CATALOGUE_VERSION")).toString() == hash)
        return;
    // The rows and their hash are committed together. A hash stored ahead of the rows would make
    // the next `open` take a half-filled catalogue for a current one.
    Db::Transaction tx(zt);
    SchemaCatalogue::fillFromBuiltIn(zt);
    // The old hash goes first so that the table holds one row; the scalar query above names no row
    // and relies on that.
    zt.exec(QStringLiteral("delete from CATALOGUE_VERSION"));
    zt.exec(QStringLiteral("insert into CATALOGUE_VERSION(Hash) values(?)"), {hash});
    tx.commit();
}

} // namespace

QString filePath(const TFormDM &dm) { return dm.programPath(kCatalogueFile); }

void open(TFormDM &dm)
{
    Db::Connection &zt = dm.ZTConnection;
    // Closing first lets `open` be called again on a connection that is still in use.
    zt.close();
    const QString file = filePath(dm);
    // SQLite creates a missing file but not a missing folder, so the path is made before the
    // connection is opened; `mkpath` also succeeds when the folder is there.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw Db::Error(QStringLiteral("无法创建文件夹[%1]").arg(QFileInfo(file).absolutePath()));
    Db::ConnectionParams p;
    p.kind = Db::Kind::SQLite;
    p.file = file;
    zt.open(p); // a new file is made readable by its owner only
    // The order counts: the two steps after this one alter GG_ZT and read TB_ZB and
    // CATALOGUE_VERSION, which must exist by then.
    createTables(zt);
    repairLineNo(zt);
    refreshSchemaCatalogue(zt);
}

// In the text comparison "2010-12-31 23:59:59" sorts before "2011-01-01" and is replaced, while
// "2011-01-01 00:00:00" is longer, sorts after it and stays. A null RQ fails the test and stays
// null.
void repairForListLoad(Db::Connection &zt)
{
    // RQ is stored as "yyyy-MM-dd HH:mm:ss" text, so the year test is a text comparison.
    zt.exec(QStringLiteral("update GG_ZT set RQ=%1 where RQ<'2011-01-01'").arg(zt.dialect().now()));
    if (!hasColumn(zt, QStringLiteral("GG_ZT"), QStringLiteral("ZTType"))) {
        zt.exec(QStringLiteral("alter table GG_ZT add ZTType int null"));
        zt.exec(QStringLiteral("update GG_ZT set ZTType=0"));
    }
}

AccountSetList loadList(Db::Connection &zt)
{
    repairForListLoad(zt);
    AccountSetList list;
    zt.forEach(QStringLiteral("select * from GG_ZT order by XH"), {}, [&list](const Db::Row &r) {
        const AccountSetEntry e = AccountSetEntry::fromRow(r);
        list.names << e.MC;
        // The name was appended just before, so its index is the size less one: rows with Default
        // 0, 1, 1 give `preselected` 2.
        if (e.Default == 1) // the last such row stays selected
            list.preselected = int(list.names.size()) - 1;
    });
    return list;
}

std::optional<AccountSetEntry> find(Db::Connection &zt, const QString &name)
{
    // When several rows share a name, the one with the lowest XH is taken.
    const Db::Row row = zt.first(QStringLiteral("select * from GG_ZT where MC=? order by XH"), {name});
    if (row.count() == 0)
        return std::nullopt;
    return AccountSetEntry::fromRow(row);
}

QString databaseFile(const QString &dbName1, const QString &programFolder)
{
    QString file = dbName1;
    // Either separator counts. Without one both searches give -1, so the test below looks at the
    // whole name; with one, a dot in a folder name is ignored: "a.b/shop" becomes "a.b/shop.db".
    const int folderEnd = int(std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))));
    if (!file.mid(folderEnd + 1).contains(QLatin1Char('.')))
        file += QStringLiteral(".db");
    // Only a bare name is moved to the program folder: "shop" ends as data/shop.db there, while a
    // path with a folder, even a relative one, is kept.
    if (folderEnd < 0)
        file = QDir(programFolder).filePath(QStringLiteral("data/") + file);
    return file;
}

QString serverPassword(const AccountSetEntry &entry, const TInstallSettings &install)
{
    const QString plain = DataProtection::unprotect(entry.UserPass);
    // The digest is tested first, so a UserID containing both marks gets no prefix. Both tests are
    // case-sensitive.
    if (entry.UserID.contains(QLatin1String("md5")))
        return MD5::Md5Hex(plain);
    if (entry.UserID.contains(QLatin1String("_com")))
        return install.HostedDbPasswordPrefix + plain;
    return plain;
}

Db::ConnectionParams connectionParams(const AccountSetEntry &entry, const TFormDM &dm)
{
    Db::ConnectionParams p;
    p.kind = Db::kindFromDbType(entry.DBType);
    p.timeoutSeconds = entry.effectiveTimeout();
    // The file kind returns here, so host, port and log-in keep the defaults of
    // `ConnectionParams`.
    if (p.kind == Db::Kind::SQLite) {
        p.file = databaseFile(entry.DBName1, dm.programFolder());
        return p;
    }
    const QString server = entry.ServerName.trimmed();
    // "db1, 1500" gives host "db1" and port 1500. Without a comma the default port stays; port
    // text that is no integer gives 0.
    const int comma = int(server.indexOf(QLatin1Char(',')));
    p.host = (comma < 0 ? server : server.left(comma)).trimmed();
    if (comma >= 0)
        p.port = server.mid(comma + 1).trimmed().toInt();
    p.database = entry.DBName2;
    // No user: the local user's own login (peer or socket authentication), without a password.
    if (!entry.UserID.isEmpty()) {
        p.user = entry.UserID;
        p.password = serverPassword(entry, dm.InstallSettings);
    }
    return p;
}

} // namespace AccountSetCatalogue
