// The catalogue file and its tables, the repairs of older catalogues, the account-set list, the
// connection of a catalogue row and the remembered logins.
#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "DataProtection.h"
#include "RememberedLogins.h"
#include "SchemaCatalogue.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// The catalogue is a SQLite file here, so these tests run once and not per database kind. A test
// that uses zt() first calls AccountSetCatalogue::open, which connects it to the file below the
// folder of its own TestEnv. The results are then checked with plain SQL on that same connection.
class AccountSetCatalogueTest : public testing::Test {
protected:
    void SetUp() override { env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite); }
    TFormDM &dm() { return env->dm(); }
    Db::Connection &zt() { return env->dm().ZTConnection; }
    int count(const QString &sql) { return zt().scalar(sql).toInt(); }

    // Added up from the built-in definitions, so the expected number follows them when a table or
    // column is added.
    int builtInColumnCount()
    {
        int n = 0;
        for (const CatalogueTable &t : SchemaCatalogue::builtInTables())
            n += int(SchemaCatalogue::builtInColumns(t.TableName).size());
        return n;
    }

    std::unique_ptr<vmtest::TestEnv> env;
};

} // namespace

TEST_F(AccountSetCatalogueTest, OpenCreatesTheCatalogueForItsOwnerOnly)
{
    AccountSetCatalogue::open(dm());
    const QString file = QDir(env->folder()).filePath("data/zt.db");
    EXPECT_EQ(AccountSetCatalogue::filePath(dm()), file);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask leaves the permission bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QStringList columns = zt().columns("GG_ZT");
    // A new file has LineNo and ZTType from the start, and the order of the columns is checked
    // too. An older file gets the two by repair, as in OlderCatalogueIsRepaired.
    EXPECT_EQ(columns, QStringList({"XH", "MC", "RQ", "DBType", "DBName1", "DBName2", "ServerName", "UserID", "UserPass",
                                    "TimeOut", "LineNo", "Default", "ZTType", "Detail"}));
    EXPECT_EQ(zt().columns("GG_DL"), QStringList({"BM", "MC", "DLMC", "MM", "JZMM"}));
    EXPECT_EQ(count("select count(*) from TB_ZB"), int(SchemaCatalogue::builtInTables().size()));
    EXPECT_EQ(count("select count(*) from TB_MX"), builtInColumnCount());
}

TEST_F(AccountSetCatalogueTest, BuiltInCatalogueIsReloadedWhenEmptyOrChanged)
{
    AccountSetCatalogue::open(dm());
    const int tables = count("select count(*) from TB_ZB");
    // A marker row: it survives as long as the built-in tables are not loaded again, and a reload
    // wipes it.
    zt().exec("insert into TB_ZB(ID,TableName,IsUse) values(99999,'T_LOCAL','T')");

    AccountSetCatalogue::open(dm()); // unchanged: what the catalogue holds stays
    EXPECT_EQ(count("select count(*) from TB_ZB"), tables + 1);

    // A stored hash that differs from builtInHash() makes open() load the tables anew.
    zt().exec("update CATALOGUE_VERSION set Hash='loaded by an older program'");
    AccountSetCatalogue::open(dm());
    EXPECT_EQ(count("select count(*) from TB_ZB where TableName='T_LOCAL'"), 0);
    EXPECT_EQ(count("select count(*) from TB_ZB"), tables);
    EXPECT_EQ(zt().scalar("select Hash from CATALOGUE_VERSION").toString(), SchemaCatalogue::builtInHash());
    // The reload puts the new hash in place of the old one instead of adding a second row.
    EXPECT_EQ(count("select count(*) from CATALOGUE_VERSION"), 1);

    // The hash still matches at this point, so the empty tables alone must trigger the reload.
    zt().exec("delete from TB_MX");
    zt().exec("delete from TB_ZB");
    AccountSetCatalogue::open(dm());
    EXPECT_EQ(count("select count(*) from TB_ZB"), tables);
    EXPECT_EQ(count("select count(*) from TB_MX"), builtInColumnCount());
}

TEST_F(AccountSetCatalogueTest, OlderCatalogueIsRepaired)
{
    {
        QDir(env->folder()).mkpath("data");
        // The older file is made in a block of its own, so this connection is gone before open()
        // takes the file.
        Db::Connection old;
        Db::ConnectionParams p;
        p.file = QDir(env->folder()).filePath("data/zt.db");
        old.open(p);
        // This table has neither LineNo nor ZTType. The first is added by open(), the second by
        // loadList(). Default is quoted because it is an SQL keyword.
        old.exec("create table GG_ZT(XH int,MC varchar(30),RQ datetime,DBType int,DBName1 varchar(200),"
                 "DBName2 varchar(200),ServerName varchar(50),UserID varchar(50),UserPass varchar(50),TimeOut int,"
                 "\"Default\" int,Detail varchar(100))");
        old.exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName1) values(1,'旧账套','2009-05-01 10:00:00',0,'Old')");
        old.exec("insert into GG_ZT(XH,MC,RQ,DBType,DBName1) values(2,'新账套','2015-03-01 08:00:00',0,'New')");
    }
    AccountSetCatalogue::open(dm());
    EXPECT_TRUE(zt().columns("GG_ZT").contains("LineNo"));
    EXPECT_EQ(count("select count(*) from GG_ZT where LineNo=1"), 2);
    EXPECT_FALSE(zt().columns("GG_ZT").contains("ZTType")); // added by the first list load

    // The first load adds ZTType and the second finds it present; both must give the same list.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        const AccountSetList list = AccountSetCatalogue::loadList(zt());
        EXPECT_EQ(list.names, QStringList({"旧账套", "新账套"}));
        EXPECT_EQ(count("select count(*) from GG_ZT where ZTType=0"), 2);
        const QDateTime repaired = zt().first("select RQ from GG_ZT where XH=1").dateTime("RQ");
        EXPECT_LE(qAbs(repaired.secsTo(QDateTime::currentDateTime())), 60);
        EXPECT_EQ(zt().first("select RQ from GG_ZT where XH=2").text("RQ"), "2015-03-01 08:00:00");
        const std::optional<AccountSetEntry> e = AccountSetCatalogue::find(zt(), "旧账套");
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ZTType, 0);
        EXPECT_EQ(e->LineNo, 1);
        // Even the last second of 2010 is replaced with the current time by the next load, while
        // the row from March 2015 keeps its date. The limit lies somewhere between the two.
        zt().exec("update GG_ZT set RQ='2010-12-31 23:59:59' where XH=1"); // repaired again next time
    }
}

TEST_F(AccountSetCatalogueTest, ListPreselectsTheLastDefaultRowInOrder)
{
    AccountSetCatalogue::open(dm());
    // With no row to preselect the index is -1.
    EXPECT_EQ(AccountSetCatalogue::loadList(zt()).preselected, -1);
    zt().exec("insert into GG_ZT(XH,MC,\"Default\") values(3,'丙',0)");
    zt().exec("insert into GG_ZT(XH,MC,\"Default\") values(2,'乙',1)");
    // The rows go in against the order of XH. Both 甲 and 乙 are marked; sorted by XH the names are
    // 甲, 乙, 丙, and the later marked one is 乙 at index 1. By order of insertion 甲 would win.
    zt().exec("insert into GG_ZT(XH,MC,\"Default\") values(1,'甲',1)");
    const AccountSetList list = AccountSetCatalogue::loadList(zt());
    EXPECT_EQ(list.names, QStringList({"甲", "乙", "丙"}));
    EXPECT_EQ(list.preselected, 1);
}

TEST_F(AccountSetCatalogueTest, ConnectionOfARow)
{
    // This goes in front of the password of the user shop_com, so abc becomes pfxabc.
    dm().InstallSettings.HostedDbPasswordPrefix = "pfx";
    const QString data = QDir(env->folder()).filePath("data/");
    struct Case {
        AccountSetEntry entry;
        Db::ConnectionParams expected;
    };
    auto file = [](const QString &name, int timeout) {
        AccountSetEntry e;
        e.DBName1 = name;
        e.TimeOut = timeout;
        return e;
    };
    auto server = [](const QString &serverName, const QString &user, const QString &pass) {
        AccountSetEntry e;
        e.DBType = 1;
        e.ServerName = serverName;
        e.DBName2 = "shop";
        e.UserID = user;
        e.UserPass = pass;
        e.TimeOut = 20;
        return e;
    };
    auto fileParams = [](const QString &f, int timeout) {
        Db::ConnectionParams p;
        p.file = f;
        p.timeoutSeconds = timeout;
        return p;
    };
    auto serverParams = [](const QString &host, int port, const QString &user, const QString &password) {
        Db::ConnectionParams p;
        p.kind = Db::Kind::PostgreSQL;
        p.host = host;
        p.port = port;
        p.database = "shop";
        p.user = user;
        p.password = password;
        p.timeoutSeconds = 20;
        return p;
    };
    // A bare file name goes into data/ and gets .db when it has no extension: MyDB1 becomes
    // data/MyDB1.db, shop.db3 stays as named. The dot in /srv/my.data/shop belongs to the folder,
    // so .db is still added. A TimeOut of 0 or -3 becomes 15. In server rows the blanks around the
    // name are cut and the part after the comma is the port, 0 without one. For sa_md5 and md5user
    // the password becomes upper-case MD5 hex, and an empty user gets no password.
    const Case cases[] = {
        {file("MyDB1", 0), fileParams(data + "MyDB1.db", 15)},
        {file("shop.db3", -3), fileParams(data + "shop.db3", 15)},
        {file("/srv/data/shop.db", 30), fileParams("/srv/data/shop.db", 30)},
        {file("/srv/my.data/shop", 1), fileParams("/srv/my.data/shop.db", 1)},
        {file("D:\\data\\shop.mdb", 5), fileParams("D:\\data\\shop.mdb", 5)},
        {server(" 10.1.1.1,5433 ", "sa_md5", DataProtection::protect("abc")),
         serverParams("10.1.1.1", 5433, "sa_md5", "900150983CD24FB0D6963F7D28E17F72")},
        {server("dbhost", "md5user", "密码"), serverParams("dbhost", 0, "md5user", "D2293E30F0C964C5F6242486AA8A483C")},
        {server("dbhost", "shop_com", "abc"), serverParams("dbhost", 0, "shop_com", "pfxabc")},
        {server("dbhost", "sa", DataProtection::protect("secret")), serverParams("dbhost", 0, "sa", "secret")},
        {server("dbhost", "sa", "older plain"), serverParams("dbhost", 0, "sa", "older plain")},
        {server("dbhost", "", DataProtection::protect("secret")), serverParams("dbhost", 0, "", "")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.entry.DBName1 + c.entry.ServerName + "/" + c.entry.UserID).toStdString());
        const Db::ConnectionParams p = AccountSetCatalogue::connectionParams(c.entry, dm());
        EXPECT_EQ(p.kind, c.expected.kind);
        EXPECT_EQ(p.file, c.expected.file);
        EXPECT_EQ(p.host, c.expected.host);
        EXPECT_EQ(p.port, c.expected.port);
        EXPECT_EQ(p.database, c.expected.kind == Db::Kind::SQLite ? QString() : c.expected.database);
        EXPECT_EQ(p.user, c.expected.user);
        EXPECT_EQ(p.password, c.expected.password);
        EXPECT_EQ(p.timeoutSeconds, c.expected.timeoutSeconds);
    }
}

TEST_F(AccountSetCatalogueTest, RememberedLogins)
{
    AccountSetCatalogue::open(dm());
    RememberedLogins::store(zt(), {"0001", "张三", "zhangsan", "pw一", true});
    // The last field is false, so the password given here is dropped and the row holds an empty MM
    // and F in JZMM.
    RememberedLogins::store(zt(), {"0000", "管理员", "admin", "ignored", false});

    // The password is kept protected, never in the clear.
    const QString stored = zt().scalar("select MM from GG_DL where BM='0001'").toString();
    EXPECT_TRUE(DataProtection::isProtected(stored));
    EXPECT_FALSE(stored.contains("pw一")); // random cipher text may hold any two letters
    EXPECT_EQ(zt().scalar("select MM from GG_DL where BM='0000'").toString(), "");
    EXPECT_EQ(zt().scalar("select JZMM from GG_DL where BM='0000'").toString(), "F");

    std::vector<RememberedLogin> list = RememberedLogins::list(zt());
    ASSERT_EQ(list.size(), 2u);
    // The list is sorted by BM: 0000 comes first although it was stored second.
    EXPECT_EQ(list[0].BM, "0000");
    EXPECT_EQ(list[0].Password, "");
    EXPECT_EQ(list[1].DLMC, "zhangsan");
    EXPECT_EQ(list[1].Password, "pw一");
    EXPECT_TRUE(list[1].JZMM);

    // Storing again replaces the row.
    RememberedLogins::store(zt(), {"0001", "张三", "zs", "", false});
    const std::optional<RememberedLogin> again = RememberedLogins::find(zt(), "0001");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->DLMC, "zs");
    EXPECT_FALSE(again->JZMM);
    // The earlier password must not survive once the row is stored without one.
    EXPECT_EQ(again->Password, "");
    EXPECT_EQ(count("select count(*) from GG_DL"), 2);

    RememberedLogins::clear(zt());
    EXPECT_TRUE(RememberedLogins::list(zt()).empty());
    EXPECT_FALSE(RememberedLogins::find(zt(), "0001"));
}

TEST_F(AccountSetCatalogueTest, RememberedPasswordsOfOlderInstallationsAreReadBack)
{
    // One case for each form a row can hold: scrambled text, the protected form marked by kPrefix,
    // and nothing. Text that has the prefix but cannot be unprotected gives an empty password, not
    // an error and not the stored text.
    const struct {
        QString stored;
        QString plain;
    } cases[] = {
        {"```", "abc"},          // "abc" scrambled
        {"罗溜", "密码"},         // the GBK bytes of "密码" scrambled
        {DataProtection::protect("新密码"), "新密码"},
        {DataProtection::kPrefix + "AAAA", ""}, // damaged
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(RememberedLogins::readBack(c.stored), c.plain);
    }
}
