// The upgrade script's format, and the upgrade of an older account set on both kinds: what it
// brings back, and that a second run leaves the schema and the rows as the first.
#include "SchemaUpgrade.h"

#include "SchemaCatalogue.h"
#include "TestEnv.h"

#include <algorithm>

using vmtest::DbTest;
namespace U = SchemaUpgrade;

TEST(SchemaUpgradeScript, LinesTargetsAndTheFileKindsPrefix)
{
    const QString script = "create table dbo.A(x int)\n"
                           "\n"
                           "//alter Table KC_KCDTB add stock_code varchar(255) null\n"
                           "[DB]\n"
                           "  insert into DBO.B select * from dbo.C  \n"
                           "[ZT]\n"
                           "update T set x=1\n";
    struct Case {
        Db::Kind kind;
        QStringList expected;
    } cases[] = {
        {Db::Kind::SQLite, {"ZT:create table A(x int)", "DB:insert into B select * from dbo.C", "ZT:update T set x=1"}},
        {Db::Kind::PostgreSQL,
         {"ZT:create table dbo.A(x int)", "DB:insert into DBO.B select * from dbo.C", "ZT:update T set x=1"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const U::ScriptLine &l : U::ParseScript(script, c.kind))
            got << (l.target == U::Target::Catalogue ? "ZT:" : "DB:") + l.sql;
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SchemaUpgradeScript, CaptionsAndWhoSeesTheScript)
{
    EXPECT_EQ(U::Caption(1), "升级数据库");
    EXPECT_EQ(U::Caption(2), "账套升级");
    TSessionOperator admin;
    admin.LoginName = "Admin";
    TSessionOperator clerk;
    clerk.LoginName = "zhang";
    EXPECT_TRUE(U::ScriptEditable(2, admin));
    EXPECT_FALSE(U::ScriptEditable(1, admin));
    EXPECT_FALSE(U::ScriptEditable(2, clerk));
    EXPECT_FALSE(U::CarriedScript().isEmpty());
}

namespace {

class SchemaUpgradeTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // Every table in use with its columns, as the database reports them.
    QStringList schema()
    {
        QStringList out;
        for (const CatalogueTable &t : SchemaCatalogue::builtInTables()) {
            if (t.IsUse != "T")
                continue;
            QStringList cols;
            if (db().tableExists(t.TableName))
                for (const QString &c : db().columns(t.TableName))
                    cols << c.toUpper();
            std::sort(cols.begin(), cols.end());
            out << t.TableName + "(" + cols.join(',') + ")";
        }
        return out;
    }
    QString rows()
    {
        return db().scalar("select count(*) from BM_TSFL").toString() + "/"
               + db().scalar("select count(*) from GG_QX").toString() + "/"
               + db().scalar("select count(*) from GG_TB_ZB").toString() + "/"
               + db().scalar("select count(*) from GG_TB_MX").toString();
    }
};

} // namespace

TEST_P(SchemaUpgradeTest, AnOlderSetIsBroughtUpAndASecondRunChangesNothing)
{
    const QStringList current = schema();
    const QString currentRows = rows();
    // An older set: a table and a column missing, rows and the version not there yet.
    db().exec("drop table BM_CK");
    db().exec("alter table BM_TSFL drop column XZ");
    db().exec("delete from BM_TSFL where BM in ('10','99')");
    db().exec("delete from GG_QX where BM='1B'");
    db().exec("delete from GG_TB_MX where TableName='BM_CK'");
    db().exec("update GG_XTBL set SoftVersion=null");

    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();
    EXPECT_EQ(env->prompter().last(), "账套升级成功！");
    EXPECT_EQ(schema(), current);
    EXPECT_EQ(rows(), currentRows);
    EXPECT_EQ(db().scalar("select BM from GG_QX where BM='1B'").toString(), "1B");
    EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), kSoftVersion);

    db().exec("insert into BM_CK(BM,MC) values('01','一库')");
    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript()));
    EXPECT_EQ(schema(), current);
    EXPECT_EQ(rows(), currentRows);
    EXPECT_EQ(db().scalar("select MC from BM_CK where BM='01'").toString(), "一库");
}

TEST_P(SchemaUpgradeTest, TheVersionStampLeavesANewerSetAlone)
{
    struct Case {
        QVariant before;
        QString after;
    } cases[] = {
        {QVariant(QString()), kSoftVersion},
        {QVariant(QString("")), kSoftVersion},
        {QVariant(QString("Ver19.0101")), kSoftVersion},
        {QVariant(QString("Ver99.0101")), "Ver99.0101"},
    };
    for (const Case &c : cases) {
        db().exec("update GG_XTBL set SoftVersion=?", {c.before});
        U::Run(env->dm(), QString());
        EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), c.after) << c.before.toString().toStdString();
    }
}

TEST_P(SchemaUpgradeTest, AFailingScriptLineIsSkipped)
{
    const U::Outcome o = U::Run(env->dm(), "[DB]\nupdate NO_SUCH_TABLE set x=1\nupdate BM_JYFW set LX=3 where LX is null\n");
    EXPECT_EQ(o.linesRun, 2);
    EXPECT_EQ(o.linesFailed, 1);
    EXPECT_TRUE(o.structureFailures.isEmpty());
}

VM_INSTANTIATE_DB_TEST(SchemaUpgradeTest);
