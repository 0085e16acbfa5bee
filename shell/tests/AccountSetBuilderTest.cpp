// Table creation, fixed extras, seed rows and the catalogue copy, from a small catalogue of the
// tests' own, on both database kinds.
#include "TestEnv.h"

#include "AccountSetBuilder.h"
#include "SchemaCatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// One column row for TB_MX. The pointers own nothing, so they must come from string literals or
// from buffers held in keep. The last two members have defaults, so a plain column needs only four
// values.
struct Col {
    const char *mc;
    const char *lx;
    int kd;
    const char *allowNull;
    const char *mr = "";
    int xsw = 0;
};

// The tests describe tables with addTable, write rows into seed files with writeSeed, and let an
// AccountSetBuilder turn both into tables in env->db(). The descriptions sit in a connection of
// their own, so what the builder reads does not mix with the database it fills.
// CreateAccountSetTables has to run before LoadCatalogueAndSampleData, as the rows need their
// tables.
class AccountSetBuilderTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        Db::ConnectionParams p;
        // An in-memory database ends with its connection, and each test gets a new fixture, so no
        // definitions carry over.
        p.file = QStringLiteral(":memory:");
        catalogue.open(p);
        SchemaCatalogue::createCatalogueTables(catalogue);
        // The two catalogue copies come first, as in the real catalogue.
        addBuiltIn(1, QStringLiteral("GG_TB_ZB"));
        addBuiltIn(2, QStringLiteral("GG_TB_MX"));
        seedDir = QDir(env->folder()).filePath(QStringLiteral("ShareDATA"));
        QDir().mkpath(seedDir);
    }

    // Writes one TB_ZB row and one TB_MX row for each column. With isUse "F" the table is not
    // created, though its definition still reaches the catalogue copy. DisplayName and BillName
    // are made from the name: T_UNUSED gives 表T_UNUSED and T_UNUSED单.
    void addTable(int id, const QString &name, const std::vector<Col> &cols, const char *isUse = "T")
    {
        catalogue.exec("insert into TB_ZB(ID,TableName,DisplayName,IsType,IsUse,IsExecute,IsEnd,UpDownFlag,BillName) "
                       "values(?,?,?,?,?,?,?,?,?)",
                       {id, name, QStringLiteral("表") + name, "1", isUse, "F", "F", "", name + QStringLiteral("单")});
        int xh = 0;
        for (const Col &c : cols)
            catalogue.exec("insert into TB_MX(TableName,XH,MC,LX,KD,XSW,AllowNull,MR,SM) values(?,?,?,?,?,?,?,?,?)",
                           {name, ++xh, c.mc, c.lx, c.kd, c.xsw, c.allowNull, c.mr, QStringLiteral("说明")});
    }

    void addBuiltIn(int id, const QString &name)
    {
        std::vector<Col> cols;
        for (const CatalogueColumn &c : SchemaCatalogue::builtInColumns(name)) {
            // Col keeps bare pointers, so the UTF-8 bytes are parked in a member that outlives
            // this call. When the vector grows it moves the QByteArray objects but not the bytes
            // they refer to, so pointers taken in earlier rounds still hold.
            keep.push_back(c.MC.toUtf8());
            keep.push_back(c.LX.toUtf8());
            keep.push_back(c.AllowNull.toUtf8());
            keep.push_back(c.MR.toUtf8());
            // Four entries were just pushed, so n - 4 to n - 1 are MC, LX, AllowNull and MR. A
            // change in the order of the pushes must be made in these indexes too.
            const auto n = keep.size();
            cols.push_back({keep[n - 4].constData(), keep[n - 3].constData(), c.KD, keep[n - 2].constData(),
                            keep[n - 1].constData(), c.XSW});
        }
        addTable(id, name, cols);
    }

    // A seed file is named after its table and holds tab-separated lines, the first with the field
    // names. An existing file is overwritten. The ASSERT ends only this helper, not the calling
    // test.
    void writeSeed(const QString &table, const QString &text)
    {
        QFile f(QDir(seedDir).filePath(table + QStringLiteral(".tsv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    AccountSetBuilder builder(int cmMax = 0)
    {
        AccountSetBuilder b(env->db(), env->prompter());
        b.useCatalogue(catalogue);
        b.setSeedFolder(seedDir);
        b.setExtraLineColumns(cmMax);
        return b;
    }

    int count(const QString &table) { return env->db().scalar("select count(*) from " + table).toInt(); }

    // BM is the one column that refuses nulls and so gives the table its key, which
    // SeedFailureAsks relies on to have a repeated value rejected.
    static std::vector<Col> codeTable() { return {{"BM", "varchar", 10, "F"}, {"MC", "varchar", 50, "T"}, {"JP", "varchar", 20, "T"}}; }
    static std::vector<Col> lineTable() { return {{"ID", "varchar", 16, "F"}, {"NB", "int", 0, "F"}, {"SL", "numeric", 18, "T", "", 4}}; }

    Db::Connection catalogue;
    QString seedDir;
    std::vector<QByteArray> keep;
};

} // namespace

// The length 300 is above the 255 that the SQLite type is cut to, while PostgreSQL keeps it in
// full.
TEST_P(AccountSetBuilderTest, WideVarcharAndCurrentTimeDefault)
{
    addTable(10, "T_WIDE", {{"ID", "varchar", 10, "F"}, {"SM", "varchar", 300, "T"}});
    addTable(20, "T_DATE", {{"ID", "varchar", 10, "F"}, {"RQ", "datetime", 0, "T", "@@datetime"}});
    AccountSetBuilder b = builder();
    ASSERT_TRUE(b.CreateAccountSetTables()) << env->prompter().last().toStdString();
    EXPECT_TRUE(env->prompter().empty());

    Db::Connection &db = env->db();
    if (GetParam() == Db::Kind::SQLite) {
        EXPECT_EQ(db.scalar("select type from pragma_table_info('T_WIDE') where name='SM'").toString(), "varchar(255)");
    } else {
        // PostgreSQL folds unquoted names to lower case, so the lookup has to use t_wide and sm.
        EXPECT_EQ(db.scalar("select character_maximum_length from information_schema.columns "
                            "where table_name='t_wide' and column_name='sm'").toInt(),
                  300);
        const QString text(300, QLatin1Char('x'));
        db.exec("insert into T_WIDE(ID,SM) values(?,?)", {"1", text});
        EXPECT_EQ(db.scalar("select SM from T_WIDE").toString(), text);
    }

    db.exec("insert into T_DATE(ID) values('1')");
    const QDateTime stored = db.first("select RQ from T_DATE").dateTime("RQ");
    ASSERT_TRUE(stored.isValid());
    // The difference is taken in either direction, and a minute leaves room for a slow run. A
    // default in another time zone would miss by far more.
    EXPECT_LE(qAbs(stored.secsTo(QDateTime::currentDateTime())), 60) << stored.toString().toStdString();
}

TEST_P(AccountSetBuilderTest, IdentityColumnsNumberThemselves)
{
    addTable(10, "T_IDKEY", {{"ID", "identity", 0, "F"}, {"NB", "int", 0, "F"}, {"MC", "varchar", 10, "T"}});
    addTable(20, "T_IDNULL", {{"BM", "varchar", 10, "F"}, {"ID", "identity", 0, "T"}});
    AccountSetBuilder b = builder();
    ASSERT_TRUE(b.CreateAccountSetTables()) << env->prompter().last().toStdString();
    Db::Connection &db = env->db();
    db.exec("insert into T_IDKEY(NB,MC) values(1,'a')");
    // NB is 1 in both rows, so this insert would fail if NB alone were the key.
    db.exec("insert into T_IDKEY(NB,MC) values(1,'b')");
    EXPECT_EQ(db.scalar("select ID from T_IDKEY where MC='b'").toInt() - db.scalar("select ID from T_IDKEY where MC='a'").toInt(), 1);
    db.exec("insert into T_IDNULL(BM) values('x')");
    EXPECT_FALSE(db.first("select ID from T_IDNULL").isNull("ID"));
}

TEST_P(AccountSetBuilderTest, TableWithoutKeyAsksAndNoStops)
{
    addTable(10, "T_FIRST", codeTable());
    addTable(20, "T_NOKEY", {{"A", "varchar", 10, "T"}, {"B", "int", 0, "T"}});
    addTable(30, "T_AFTER", codeTable());
    writeSeed("T_FIRST", "BM\tMC\n01\t甲\n");
    AccountSetBuilder b = builder();

    // The error the database gives for the table's statement.
    QString error;
    // Runs the same statement directly to get the error text of the database in use, which differs
    // between the two kinds. It must fail here, or the table would already exist when the builder
    // reaches it.
    ASSERT_FALSE(env->db().tryExec(b.CreateTableFromCatalogue("T_NOKEY"), &error));
    ASSERT_FALSE(error.isEmpty());

    env->prompter().answer(PromptButton::No);
    // The set-up loads the seed rows only after the tables were created.
    const bool created = b.CreateAccountSetTables();
    EXPECT_FALSE(created);
    if (created)
        b.LoadCatalogueAndSampleData(false);

    ASSERT_EQ(env->prompter().records().size(), 1u);
    const PromptRecord &r = env->prompter().records()[0];
    EXPECT_EQ(r.kind, PromptKind::Ask);
    EXPECT_EQ(r.text, "创建系统表T_NOKEY失败！原因：" + error + "继续吗？");
    EXPECT_EQ(r.caption, "提示");
    EXPECT_EQ(r.buttons, PromptButton::Yes | PromptButton::No);
    EXPECT_EQ(r.defaultButton, PromptButton::No);

    Db::Connection &db = env->db();
    EXPECT_TRUE(db.tableExists("T_FIRST"));
    EXPECT_FALSE(db.tableExists("T_NOKEY"));
    // T_FIRST was created before the failure and stays, while the missing T_AFTER shows that the
    // No ended the creation.
    EXPECT_FALSE(db.tableExists("T_AFTER"));
    EXPECT_EQ(count("T_FIRST"), 0);
    // The count needs GG_TB_ZB to exist, so this also shows that the built-in table was made
    // before the stop.
    EXPECT_EQ(count("GG_TB_ZB"), 0);
}

TEST_P(AccountSetBuilderTest, TableWithoutKeyYesGoesOn)
{
    addTable(10, "T_FIRST", codeTable());
    addTable(20, "T_NOKEY", {{"A", "varchar", 10, "T"}});
    addTable(30, "T_AFTER", codeTable());
    env->prompter().answer(PromptButton::Yes);
    AccountSetBuilder b = builder();
    EXPECT_TRUE(b.CreateAccountSetTables());
    EXPECT_EQ(env->prompter().records().size(), 1u);
    EXPECT_TRUE(env->db().tableExists("T_AFTER"));
    EXPECT_TRUE(b.LoadCatalogueAndSampleData(false));
    // Two built-in tables and three added here make 5. T_NOKEY is counted although it was not
    // created, since the copy follows the definitions and not the tables.
    EXPECT_EQ(count("GG_TB_ZB"), 5);
}

TEST_P(AccountSetBuilderTest, ExtraLineColumns)
{
    const QStringList lineTables{"XSD_MX", "KC_KCDTB", "PDD_FB"};
    env->db().tryExec("drop table RKD_MX"); // a line table of the list that this catalogue lacks
    // The second round runs on the database the first one left, so creating the set again must not
    // raise a question either.
    for (int cmMax : {0, 3}) {
        SCOPED_TRACE(cmMax);
        int id = 10;
        for (const QString &t : lineTables)
            if (cmMax == 0) // the catalogue is the same for both rounds
                addTable(id++, t, lineTable());
        AccountSetBuilder b = builder(cmMax);
        ASSERT_TRUE(b.CreateAccountSetTables());
        EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
        // A cmMax of 3 appends four columns, CMFB and then C1 to C3. With 0 even CMFB is left out.
        QStringList expected{"ID", "NB", "SL"};
        if (cmMax == 3)
            expected << "CMFB" << "C1" << "C2" << "C3";
        for (const QString &t : lineTables) {
            QStringList have = env->db().columns(t);
            for (QString &c : have)
                c = c.toUpper();
            EXPECT_EQ(have, expected) << t.toStdString();
        }
        // The other line tables of the list do not exist; their errors are ignored.
        EXPECT_FALSE(env->db().tableExists("RKD_MX"));
    }
}

TEST_P(AccountSetBuilderTest, TheInstallationGivesTheExtraColumnsAndTheSeedFolder)
{
    addTable(10, "XSD_MX", lineTable());
    addTable(20, "T_SEED", {{"BM", "varchar", 10, "F"}, {"MC", "varchar", 20, "T"}});
    writeSeed("T_SEED", "BM\tMC\n1\t甲\n");
    env->dm().DefaultIni->WriteInteger("Public", "CM_MAX", 2);
    AccountSetBuilder b(env->db(), env->prompter());
    b.useCatalogue(catalogue);
    // Takes the place of setSeedFolder and setExtraLineColumns. CM_MAX has to be written before
    // this call; its value 2 gives CMFB, C1 and C2.
    b.readInstallationSettings(env->dm());
    ASSERT_TRUE(b.CreateAccountSetTables());
    ASSERT_TRUE(b.LoadCatalogueAndSampleData(false));
    EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
    QStringList have = env->db().columns("XSD_MX");
    for (QString &c : have)
        c = c.toUpper();
    EXPECT_EQ(have, (QStringList{"ID", "NB", "SL", "CMFB", "C1", "C2"}));
    EXPECT_EQ(count("T_SEED"), 1); // from ShareDATA of the program folder
}

TEST_P(AccountSetBuilderTest, SeedFilesCarryBytes)
{
    addTable(10, "T_PIC", {{"BM", "varchar", 10, "F"}, {"PIC", "image", 0, "T"}});
    // In the file the first value reads \x00ff10, hex digits for the three bytes 00, ff and 10,
    // and the second reads \N, which stands for null.
    writeSeed("T_PIC", "BM\tPIC\n1\t\\x00ff10\n2\t\\N\n");
    AccountSetBuilder b = builder();
    ASSERT_TRUE(b.CreateAccountSetTables());
    ASSERT_TRUE(b.LoadCatalogueAndSampleData(false));
    EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end.
    EXPECT_EQ(env->db().scalar("select PIC from T_PIC where BM='1'").toByteArray(), QByteArray("\x00\xff\x10", 3));
    EXPECT_TRUE(env->db().scalar("select PIC from T_PIC where BM='2'").isNull());
}

TEST_P(AccountSetBuilderTest, SeedRowsFollowTheDemoRule)
{
    addTable(10, "BM_YP", codeTable());
    addTable(11, "BM_WLDW", codeTable());
    addTable(12, "BM_YPLB", codeTable());
    addTable(20, "T_SEED", {{"BM", "varchar", 10, "F"}, {"MC", "varchar", 20, "T"}, {"BZ", "varchar", 20, "T"}});
    writeSeed("BM_YP", "BM\tMC\tJP\n001\t阿莫西林\tAMXL\n002\t布洛芬\tBLF\n");
    writeSeed("BM_WLDW", "BM\tMC\n01\t客户甲\n");
    writeSeed("BM_YPLB", "BM\tMC\n1\t西药\n");
    // A field the table lacks (XX) is ignored; a table field the file lacks (BZ) stays empty.
    writeSeed("T_SEED", "BM\tXX\tMC\n1\tignored\t甲\n2\tignored\t乙\n");

    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        AccountSetBuilder b = builder();
        ASSERT_TRUE(b.CreateAccountSetTables());
        ASSERT_TRUE(b.LoadCatalogueAndSampleData(demo));
        EXPECT_TRUE(env->prompter().empty()) << env->prompter().last().toStdString();
        EXPECT_EQ(count("BM_YP"), demo ? 2 : 0);
        EXPECT_EQ(count("BM_WLDW"), demo ? 1 : 0);
        EXPECT_EQ(count("BM_YPLB"), demo ? 1 : 0);
        // Both rounds use one database. The count is still 2 after the second, so the rows are not
        // added on top of those from the first.
        EXPECT_EQ(count("T_SEED"), 2);
        const Db::Row row = env->db().first("select * from T_SEED where BM='2'");
        // XX stands between BM and MC in the file, so this value arrives only if fields are
        // matched by name and not by position.
        EXPECT_EQ(row.text("MC"), "乙");
        EXPECT_TRUE(row.isNull("BZ"));
        if (demo) {
            EXPECT_EQ(env->db().scalar("select JP from BM_YP where BM='002'").toString(), "BLF");
        }
    }
}

TEST_P(AccountSetBuilderTest, CatalogueCopyHoldsEveryTable)
{
    addTable(10, "T_USED", codeTable());
    addTable(20, "T_UNUSED", codeTable(), "F");
    addTable(30, "T_OTHER", lineTable(), "N");
    AccountSetBuilder b = builder();
    ASSERT_TRUE(b.CreateAccountSetTables());
    ASSERT_TRUE(b.LoadCatalogueAndSampleData(false));
    Db::Connection &db = env->db();
    EXPECT_FALSE(db.tableExists("T_UNUSED"));
    // Compared with the whole catalogue, so the definition of a table that is not in use must be
    // in the copy as well.
    EXPECT_EQ(count("GG_TB_ZB"), catalogue.scalar("select count(*) from TB_ZB").toInt());
    EXPECT_EQ(count("GG_TB_MX"), catalogue.scalar("select count(*) from TB_MX").toInt());
    const Db::Row unused = db.first("select * from GG_TB_ZB where TableName='T_UNUSED'");
    ASSERT_GT(unused.count(), 0);
    EXPECT_EQ(unused.integer("ID"), 20);
    EXPECT_EQ(unused.text("DisplayName"), "表T_UNUSED");
    EXPECT_EQ(unused.text("BillName"), "T_UNUSED单");
    EXPECT_FALSE(unused.has("IsUse"));
    const Db::Row column = db.first("select * from GG_TB_MX where TableName='T_OTHER' and MC='SL'");
    EXPECT_EQ(column.integer("XH"), 3);
    EXPECT_EQ(column.integer("KD"), 18);
    EXPECT_EQ(column.integer("XSW"), 4);
    EXPECT_EQ(column.text("SM"), "说明");
}

TEST_P(AccountSetBuilderTest, SeedFailureAsks)
{
    addTable(10, "T_SEED", codeTable());
    addTable(20, "T_LATER", codeTable());
    // The third row repeats the key of the first.
    writeSeed("T_SEED", "BM\tMC\n1\t甲\n2\t乙\n1\t丙\n3\t丁\n");
    writeSeed("T_LATER", "BM\tMC\n1\t甲\n");

    for (PromptButton answer : {PromptButton::No, PromptButton::Yes}) {
        SCOPED_TRACE(int(answer));
        env->prompter().clear();
        AccountSetBuilder b = builder();
        ASSERT_TRUE(b.CreateAccountSetTables());
        env->prompter().answer(answer);
        const bool loaded = b.LoadCatalogueAndSampleData(false);
        EXPECT_EQ(loaded, answer == PromptButton::Yes);

        // The rows before the failing one were posted each by itself and stay.
        Db::Connection &db = env->db();
        // Keys 1 and 2 are in, and the repeated 1 ends this table. The fourth row, key 3, is
        // missing even after Yes, because Yes goes on with the next table and not with the next
        // row.
        EXPECT_EQ(db.scalar("select count(*) from T_SEED").toInt(), 2);
        QString error;
        // Repeats the rejected insert to obtain the text expected in the question. It fails too,
        // so the table is unchanged.
        EXPECT_FALSE(db.tryExec("insert into T_SEED(BM,MC) values('1','丙')", &error));

        ASSERT_EQ(env->prompter().records().size(), 1u);
        const PromptRecord &r = env->prompter().records()[0];
        EXPECT_EQ(r.kind, PromptKind::Ask);
        EXPECT_EQ(r.text, "导入T_SEED失败！原因：" + error + "。继续吗？");
        EXPECT_EQ(r.caption, "提示");
        EXPECT_EQ(r.buttons, PromptButton::Yes | PromptButton::No);
        EXPECT_EQ(r.defaultButton, PromptButton::No);

        EXPECT_EQ(count("T_LATER"), answer == PromptButton::Yes ? 1 : 0);
        // Two built-in tables and two seed tables make 4. No ends the run before the copy, so
        // GG_TB_ZB stays empty.
        EXPECT_EQ(count("GG_TB_ZB"), answer == PromptButton::Yes ? 4 : 0);
    }
}

VM_INSTANTIATE_DB_TEST(AccountSetBuilderTest);
