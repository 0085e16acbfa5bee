// The upgrade script's format, and the upgrade of an older account set on both kinds: what it
// brings back, and that a second run leaves the schema and the rows as the first.
#include "SchemaUpgrade.h"

#include "AccountSetCatalogue.h"
#include "SchemaCatalogue.h"
#include "TestEnv.h"

#include <algorithm>

using vmtest::DbTest;
namespace U = SchemaUpgrade;

TEST(SchemaUpgradeScript, LinesTargetsAndTheFileKindsPrefix)
{
    // The lines before any marker belong to the catalogue, as do those after [ZT]; [DB] turns to
    // the account set. The blank line and the // line must yield nothing, and the indented line
    // must lose its outer spaces.
    const QString script = "create table dbo.A(x int)\n"
                           "\n"
                           "//alter Table KC_KCDTB add stock_code varchar(255) null\n"
                           "[DB]\n"
                           "  insert into DBO.B select * from dbo.C  \n"
                           "[ZT]\n"
                           "update T set x=1\n";
    // SQLite has no dbo schema, so the prefix goes from the line's target, whatever its case:
    // "DBO.B" becomes "B". The second prefix in the same line, "dbo.C", stays. For PostgreSQL both
    // are left as written.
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
        // Target and text are joined into one string, so a single comparison covers the number of
        // lines, their order, where each goes and what it says.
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
    // Both conditions are needed: mode 2 and the administrator's log-in name, here accepted with a
    // capital A. Each refusal below breaks just one of them.
    EXPECT_TRUE(U::ScriptEditable(2, admin));
    EXPECT_FALSE(U::ScriptEditable(1, admin));
    EXPECT_FALSE(U::ScriptEditable(2, clerk));
    EXPECT_FALSE(U::CarriedScript().isEmpty());
}

namespace {

// The tests take a snapshot of the set, damage it to look like an older one, upgrade it and
// compare with the snapshot. The snapshots are plain text lists, so a failed comparison prints
// what differs.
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
            // A missing table is still listed, with empty brackets, as in "BM_CK()". Leaving it
            // out would also show as a difference, but not as clearly.
            if (db().tableExists(t.TableName))
                for (const QString &c : db().columns(t.TableName))
                    cols << c.toUpper();
            // A column that was dropped and added again comes back at the end of its table, and
            // the two databases report names in different case. Upper case and sorting keep both
            // out of the comparison.
            std::sort(cols.begin(), cols.end());
            out << t.TableName + "(" + cols.join(',') + ")";
        }
        return out;
    }
    // Every row of each table that comes with seed rows, as text, sorted: what a new set holds.
    QStringList seedRows()
    {
        QStringList out;
        for (const CatalogueTable &t : SchemaCatalogue::builtInTables()) {
            // Tables without seed text are passed over, so rows written to them do not affect the
            // snapshot.
            if (t.IsUse != "T" || SchemaCatalogue::builtInSeedText(t.TableName).isEmpty())
                continue;
            QStringList rows;
            if (db().tableExists(t.TableName))
                for (const Db::Row &r : db().select("select * from " + t.TableName)) {
                    QStringList fields;
                    // Each field carries its column's name, so sorting the fields loses nothing
                    // and the column order does not matter. Null is written as "<null>" to keep it
                    // apart from an empty text.
                    for (int i = 0; i < r.count(); ++i)
                        fields << r.columnName(i).toUpper() + "=" + (r.value(i).isNull() ? "<null>" : r.value(i).toString());
                    std::sort(fields.begin(), fields.end());
                    rows << fields.join('|');
                }
            std::sort(rows.begin(), rows.end());
            // The count heads the table's rows. A missing table reads like an empty one here, with
            // 0; schema() is what tells the two apart.
            out << t.TableName + ": " + QString::number(rows.size());
            out += rows;
        }
        return out;
    }
    // The four counts are joined as "a/b/c/d". It sees rows lost or doubled, but not changed
    // values; seedRows() compares those.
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
    // Both snapshots must be taken before the statements below spoil the set.
    const QStringList current = schema();
    const QString currentRows = rows();
    // An older set: a table and a column missing, rows and the version not there yet.
    db().exec("drop table BM_CK");
    db().exec("alter table BM_TSFL drop column XZ");
    db().exec("delete from BM_TSFL where BM in ('10','99')");
    db().exec("delete from GG_QX where BM='1B'");
    // BM_CK's own column descriptions go along with the table, so the upgrade has to restore both;
    // the last count in rows() shows whether these came back.
    db().exec("delete from GG_TB_MX where TableName='BM_CK'");
    db().exec("update GG_XTBL set SoftVersion=null");

    // On failure the last prompt carries the reason, so it is printed with the assertion.
    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();
    EXPECT_EQ(env->prompter().last(), "账套升级成功！");
    EXPECT_EQ(schema(), current);
    EXPECT_EQ(rows(), currentRows);
    // The counts alone would accept any row in place of the deleted one, so the code itself is
    // looked up.
    EXPECT_EQ(db().scalar("select BM from GG_QX where BM='1B'").toString(), "1B");
    EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), kSoftVersion);

    // A row entered by a user between the runs: if the second run dropped and rebuilt the table,
    // the row would be gone although the schema still matched.
    db().exec("insert into BM_CK(BM,MC) values('01','一库')");
    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript()));
    EXPECT_EQ(schema(), current);
    EXPECT_EQ(rows(), currentRows);
    EXPECT_EQ(db().scalar("select MC from BM_CK where BM='01'").toString(), "一库");
}

TEST_P(SchemaUpgradeTest, TheVersionStampLeavesANewerSetAlone)
{
    // A null, an empty and an older version are all replaced by kSoftVersion; a higher one,
    // "Ver99.0101", has to survive, so that an older program does not mark a newer set down.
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
        // With an empty script there are no lines to run, so the stamp can only come from Run
        // itself.
        U::Run(env->dm(), QString());
        EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), c.after) << c.before.toString().toStdString();
    }
}

TEST_P(SchemaUpgradeTest, AFailingLineIsListedAndTheUpgradeIsNotCountedAsDone)
{
    db().exec("update GG_XTBL set SoftVersion=null");
    // Gives the script's second update a row to find; the value 3 read back later proves that it
    // ran.
    db().exec("update BM_JYFW set LX=null where BM='01'");
    const QString script = "[DB]\nupdate NO_SUCH_TABLE set x=1\nupdate BM_JYFW set LX=3 where LX is null\n";
    const U::Outcome o = U::Run(env->dm(), script);
    // The failing line counts as run, and the [DB] marker is no line of its own: two updates, one
    // of them failed.
    EXPECT_EQ(o.linesRun, 2);
    EXPECT_EQ(o.linesFailed, 1);
    EXPECT_TRUE(o.structureFailures.isEmpty());
    ASSERT_EQ(o.failures().size(), 1);
    // Only the start is compared, up to the full-width colon, because the database's own message
    // after it differs between the kinds.
    EXPECT_TRUE(o.failures()[0].startsWith("[DB] update NO_SUCH_TABLE set x=1：")) << o.failures()[0].toStdString();
    // The lines after the failing one still ran; the set is not stamped as upgraded.
    EXPECT_EQ(db().scalar("select LX from BM_JYFW where BM='01'").toInt(), 3);
    // The version was set to null above and must still be null, so the set still counts as not
    // upgraded.
    EXPECT_TRUE(db().scalar("select SoftVersion from GG_XTBL").isNull());

    env->prompter().clear();
    // Start reports through the prompter what Run returns as an outcome. The second update finds
    // no null LX any more, which is no failure; the first one fails again and is enough to make
    // Start return false.
    EXPECT_FALSE(U::Start(env->dm(), script));
    EXPECT_TRUE(env->prompter().last().startsWith("账套升级失败！原因：[DB] update NO_SUCH_TABLE set x=1："))
        << env->prompter().last().toStdString();
    EXPECT_EQ(env->prompter().records().at(0).caption, "提示：");

    // A catalogue line without the catalogue is not run, and says so.
    const U::Outcome skipped = U::Run(env->dm(), "[ZT]\nupdate GG_ZT set MC=MC\n");
    EXPECT_EQ(U::ResultsText(skipped), "未执行 [ZT] update GG_ZT set MC=MC：账套目录没有连接");
    // Unlike a failed line, a line that was not run does not hold back the version stamp.
    EXPECT_EQ(db().scalar("select SoftVersion from GG_XTBL").toString(), kSoftVersion);
}

TEST_P(SchemaUpgradeTest, AnOlderSetUpgradedHoldsTheRowsOfANewOne)
{
    // The newly made set is the measure: after the upgrade the older set must hold these same rows
    // and values.
    const QStringList fresh = seedRows();
    // The set as the version before made it: without the version's rows, with its old ones, and
    // without a table of the version.
    const char *older[] = {
        "delete from GSP_BB where ShortName in ('CheckPic','CYDW','GMYXSDJB')",
        "delete from GG_BB where ShortName='KC108'",
        "delete from GG_KEY_HOT where XH=435",
        "update GG_TB_XS set FW=',DJ,DJ_HS,YJ,YJ_HS,JJ,CBJJ,' where XM='单价'",
        "update GG_XTBL set LIMIT_XSD=null",
        "insert into GG_CXXM(BB,XH,XM,LX,ZD,Z1,Z2) values('PUBLIC',25,'单位','Lookup2','DWBM','BM_WLDW','')",
        "delete from BM_TSFL where BM in ('10','99')",
        "delete from GG_QX where BM='1B'",
        "update GG_PZ set FullName=ShortName where ShortName in ('TJD','ZZD','JBD','JZPZ')",
        "update BM_JYFW set LX=null",
        "drop table BM_JBLB",
    };
    // The statements remove rows, put back old values and add a row that a new set no longer has,
    // so the upgrade is tested for deleting and correcting as well as inserting.
    for (const char *sql : older)
        db().exec(sql);
    // Makes sure the statements really changed the seed rows; otherwise the equality after the
    // upgrade would prove nothing.
    ASSERT_NE(seedRows(), fresh);

    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();
    EXPECT_EQ(seedRows(), fresh);
    // The older list ended at CBJJ; the upgrade has to extend it by RKDJ and CKDJ and keep the
    // comma at both ends.
    EXPECT_EQ(db().scalar("select FW from GG_TB_XS where XM='单价'").toString(), ",DJ,DJ_HS,YJ,YJ_HS,JJ,CBJJ,RKDJ,CKDJ,");

    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();
    EXPECT_EQ(seedRows(), fresh) << "a second run changes nothing";
}


// The catalogue's text columns are widened, all but the code tables' code and name, and an older
// server set's columns follow, so the keys of later versions fit ("GSP_YPZHJL2" in the query
// items' and conditions' BB).
TEST_P(SchemaUpgradeTest, TheCatalogueWidensItsTextsAndAnOlderServerSetFollows)
{
    // The catalogue has to be open before Start, since lines meant for it are not run without a
    // connection.
    AccountSetCatalogue::open(env->dm());
    Db::Connection &zt = env->dm().ZTConnection;
    ASSERT_TRUE(zt.isOpen());
    // Only the server set is narrowed: SQLite does not enforce the length of a varchar and cannot
    // alter a column's type.
    if (GetParam() == Db::Kind::PostgreSQL)
        for (const char *table : {"GG_CXXM", "GG_CXTJ"}) {
            // PostgreSQL refuses to shorten a column while a value in it is longer than the new
            // length, so the longer keys have to go first.
            db().exec(QString("delete from %1 where length(BB)>10").arg(table));
            db().exec(QString("alter table %1 alter column BB type varchar(10)").arg(table));
        }
    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();

    // Reads the width that the catalogue records, not that of the real column; the server's own
    // column is checked further down.
    const auto width = [&](const char *table, const char *column) {
        return zt.scalar("select KD from TB_MX where TableName=? and MC=?", {table, column}).toInt();
    };
    // Both sides of the rule: the BB columns are widened to 255, while the code columns keep 20
    // and 10 and BM_JX keeps its name at 30.
    const struct {
        const char *table, *column;
        int width;
    } widths[] = {{"GG_CXXM", "BB", 255}, {"GG_CXTJ", "BB", 255}, {"BM_YP", "BM", 20}, {"BM_YP", "MC", 255},
                  {"BM_JX", "BM", 10},   {"BM_JX", "MC", 30}};
    for (const auto &w : widths)
        EXPECT_EQ(width(w.table, w.column), w.width) << w.table << "." << w.column;
    // Apart from the tables whose names begin with BM, no varchar of another width may be left in
    // the catalogue.
    EXPECT_EQ(zt.scalar("select count(*) from TB_MX where LX='varchar' and KD<>255 and TableName not like 'BM_%'").toInt(), 0);

    // The key has 11 characters, one more than the varchar(10) set above, so on the server these
    // inserts succeed only if the real columns were widened too.
    db().exec("insert into GG_CXXM(BB,XH,XM) values('GSP_YPZHJL2',99,'召回单号')");
    db().exec("insert into GG_CXTJ(CZYBM,BB,XH) values('0001','GSP_YPZHJL2',99)");
    EXPECT_EQ(db().scalar("select count(*) from GG_CXXM where BB='GSP_YPZHJL2' and XH=99").toInt(), 1);
    if (GetParam() == Db::Kind::PostgreSQL) {
        // The names are in lower case because the server stores unquoted names that way. The
        // schema condition keeps a table of the same name in another schema out of the result.
        EXPECT_EQ(db().scalar("select character_maximum_length from information_schema.columns where table_schema=current_schema() "
                              "and table_name='gg_cxxm' and column_name='bb'").toInt(), 255);
    }
    // A second run changes no width.
    ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript()));
    for (const auto &w : widths)
        EXPECT_EQ(width(w.table, w.column), w.width) << w.table << "." << w.column;
}

// An older set kept the pictures in their owners' rows: the picture tables it lacks take one copy
// of them, a second run none.
TEST_P(SchemaUpgradeTest, AnOlderSetsPicturesMoveToThePictureTablesOnce)
{
    // The binary column type differs by kind, as in the table rule: blob for SQLite, bytea for the
    // server.
    const QString image = GetParam() == Db::Kind::SQLite ? "blob" : "bytea";
    for (const char *t : {"GSP_CustomerPic", "GSP_FirstEnterprisePic", "YSD_TP"})
        db().exec(QString("drop table %1").arg(t));
    QStringList certificates;
    // Builds 55 names, from PIC01 (group 0, number 1) to PIC105 (group 10, number 5). The number
    // is never 0 and has one digit, so no name occurs twice.
    for (int group = 0; group <= 10; ++group)
        for (int n = 1; n <= 5; ++n)
            certificates << QString("PIC%1%2").arg(group).arg(n);
    for (const char *owner : {"GSP_Customer", "GSP_FirstEnterprise"})
        for (const QString &c : certificates)
            db().exec(QString("alter table %1 add %2 %3").arg(owner, c, image));
    for (int n = 0; n <= 9; ++n)
        db().exec(QString("alter table YSD_MX add PIC%1 %2").arg(n).arg(image));
    // The byte 0x89 is not valid UTF-8 on its own, so a picture that passed through text on its
    // way would come back changed.
    const QByteArray licence("\x89PNG licence");
    // The first and the last of the 55 columns are filled, the two ends where a copy with a wrong
    // range would miss one.
    db().exec("insert into GSP_Customer(DWBM,PIC01,PIC105) values('K01',?,?)", {licence, licence});
    db().exec("insert into GSP_FirstEnterprise(DWBM,PIC11) values('G01',?)", {licence});
    // The picture's row is found again by ID and SN: the detail row's XH 2 becomes SN 2 in YSD_TP.
    db().exec("insert into YSD_MX(ID,XH,YPBM,PIC3) values('Y1',2,'Y001',?)", {licence});

    // The first run has to make the tables and copy the pictures; the second finds them there, and
    // the counts must stay at 1 with the bytes unchanged.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(U::Start(env->dm(), U::CarriedScript())) << env->prompter().last().toStdString();
        EXPECT_EQ(db().scalar("select count(*) from GSP_CustomerPic").toInt(), 1);
        EXPECT_EQ(db().scalar("select PIC105 from GSP_CustomerPic where ID='K01'").toByteArray(), licence);
        EXPECT_EQ(db().scalar("select PIC11 from GSP_FirstEnterprisePic where ID='G01'").toByteArray(), licence);
        EXPECT_EQ(db().scalar("select count(*) from YSD_TP").toInt(), 1);
        EXPECT_EQ(db().scalar("select PIC3 from YSD_TP where ID='Y1' and SN=2").toByteArray(), licence);
    }
}

VM_INSTANTIATE_DB_TEST(SchemaUpgradeTest);
