// The foreign drug table: the paged download (progress, repeat, stop, a service that fails), the
// link of a product to one of our drugs on both sides, save and clear.
#include "MasterDataTestBase.h"

#include "DrugMapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace DrugMapping;

// Drives ForeignDrugTable against a scripted service and checks SK_YPXX, BM_YP and the prompts.
// The page callback reads foreignRows, failFrom and name at each call, so a test can change the
// service between two downloads, and it logs each requested start in starts. A download writes to
// the database and reads the list again. Linking then changes the loaded list and the drug at
// once, but SK_YPXX gets the link with save().
class DrugMappingTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped())
            return;
        // Drugs already present could share the initials GM and change the number of matches, so
        // the table starts empty.
        db().exec("delete from BM_YP");
        db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('0101','感冒灵颗粒','GMLKL','01','T'),"
                  "('0102','感冒清片','GMQP','01','T'),('0103','感冒胶囊','GMJN','01','T'),('0201','布洛芬','BLF','02','T')");
        upstream().page = [this](int start, int count, int &total) {
            starts << start;
            // A failing page returns a null string and leaves total untouched, as when no reply
            // arrives.
            if (failFrom >= 0 && start >= failFrom)
                return QString();
            total = foreignRows;
            // The last page is shorter: from 20, with 10 asked for and 25 in all, it holds 5 rows.
            QJsonArray rows;
            for (int i = start; i < qMin(start + count, foreignRows); ++i)
                rows.append(QJsonObject{{"spid", QString("SP%1").arg(i, 3, 10, QChar('0'))},
                                        {"spbh", QString("B%1").arg(i, 3, 10, QChar('0'))},
                                        {"spmch", name + QString::number(i)},
                                        {"lshj", 12.5},
                                        {"bzqts", "720"}});
            return QString::fromUtf8(QJsonDocument(rows).toJson());
        };
    }
    void TearDown() override
    {
        // The callback captures this fixture and must not outlive it.
        upstream() = {};
        MasterDataTest::TearDown();
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    int count() { return db().scalar("select count(*) from SK_YPXX").toInt(); }

    ForeignDrugTable table;
    int foreignRows = 25;
    // Start position from which requests fail; a negative value means none do.
    int failFrom = -1;
    QString name = "商品";
    QList<int> starts;
};

TEST_P(DrugMappingTest, DownloadsPageByPageAndUpdatesWhatItHas)
{
    QStringList progress;
    const DownloadResult r = table.download([&](const QString &t) { progress << t; }, {});
    // Each request asks for ten rows, and the progress counts rows received: 10 of 25 is 40
    // percent.
    EXPECT_EQ(starts, QList<int>({0, 10, 20}));
    EXPECT_EQ(progress, QStringList({"下载进度：40.00%", "下载进度：80.00%", "下载进度：100.00%"}));
    EXPECT_EQ(r.done, 25);
    EXPECT_EQ(count(), 25);
    EXPECT_DOUBLE_EQ(db().scalar("select lshj from SK_YPXX where spid='SP003'").toDouble(), 12.5);
    // The service sends this number as the text "720", unlike the price.
    EXPECT_EQ(db().scalar("select bzqts from SK_YPXX where spid='SP003'").toInt(), 720);
    ASSERT_EQ(table.rows().rowCount(), 25) << "the list is read again";

    // A second download updates the same products and keeps their links.
    db().exec("update SK_YPXX set ypbm='0101' where spid='SP004'");
    db().exec("insert into SK_YPXX(spid,spmch) values('OLD1','下架商品')");
    name = "新名";
    starts.clear();
    table.download({}, {});
    // The 25 products are updated in place, and OLD1, which the service does not offer, makes 26.
    EXPECT_EQ(count(), 26) << "a product no longer offered stays";
    EXPECT_EQ(db().scalar("select spmch from SK_YPXX where spid='SP004'").toString(), "新名4");
    EXPECT_EQ(db().scalar("select ypbm from SK_YPXX where spid='SP004'").toString(), "0101");
}

TEST_P(DrugMappingTest, AnEmptyPageOrAStopEndsTheDownloadWithWhatCameSoFar)
{
    // The service fails from the third page on: the download ends instead of asking again.
    failFrom = 20;
    // Two full pages give 20 rows and the third request brings nothing, so three requests were
    // made and the download counts as interrupted.
    DownloadResult r = table.download({}, {});
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.requests, 3);
    EXPECT_EQ(count(), 20);
    EXPECT_TRUE(prompter().last().startsWith("下载中断")) << prompter().last().toStdString();

    // No reply at all: one request and nothing more.
    db().exec("delete from SK_YPXX");
    failFrom = 0;
    starts.clear();
    r = table.download({}, {});
    EXPECT_EQ(starts, QList<int>({0}));
    // Nothing had come before the failure, so this does not count as an interruption.
    EXPECT_FALSE(r.interrupted);

    // Stopped in the middle of the second page: the rows received stay written.
    failFrom = -1;
    int rows = 0;
    // The callback is asked before each row and refuses the fourteenth, so 13 rows are written:
    // ten of the first page and three of the second.
    r = table.download({}, [&] { return ++rows <= 13; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(count(), 13);
}

TEST_P(DrugMappingTest, LinksAProductToOurDrugOnBothSides)
{
    table.download({}, {});
    // Initials matching three drugs open the choice; the one chosen is linked.
    Db::Rows offered;
    // The callback returns an index into the drugs offered; 1 picks the second, 0102.
    ASSERT_TRUE(table.linkTyped(0, "gm", [&](const Db::Rows &drugs) {
        offered = drugs;
        return 1;
    }));
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(table.rows().value(0, "ypbm").toString(), "0102");
    EXPECT_EQ(db().scalar("select SKBM from BM_YP where BM='0102'").toString(), "SP000") << "the drug's side at once";
    EXPECT_TRUE(db().scalar("select ypbm from SK_YPXX where spid='SP000'").isNull()) << "the list's side at save";

    // A cancelled choice and a text matching nothing change nothing.
    EXPECT_FALSE(table.linkTyped(1, "gm", [](const Db::Rows &) { return -1; }));
    // No chooser is given because a text without a match ends with a message before any choice.
    EXPECT_FALSE(table.linkTyped(1, "zzz", {}));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    EXPECT_TRUE(table.rows().value(1, "ypbm").toString().isEmpty());

    // A second product linked to the same drug takes the drug's SKBM; the first keeps its ypbm.
    ASSERT_TRUE(table.linkChosen(1, "0102"));
    // A drug holds one SKBM, so the later link replaces SP000. Several products may still carry
    // the same ypbm, as the rows saved below show.
    EXPECT_EQ(db().scalar("select SKBM from BM_YP where BM='0102'").toString(), "SP001");
    EXPECT_TRUE(table.hasPendingChanges());
    ASSERT_TRUE(table.save());
    EXPECT_EQ(db().scalar("select ypbm from SK_YPXX where spid='SP000'").toString(), "0102");
    EXPECT_EQ(db().scalar("select ypbm from SK_YPXX where spid='SP001'").toString(), "0102");
    EXPECT_FALSE(table.hasPendingChanges());
}

TEST_P(DrugMappingTest, SaveNamesAnIncompleteRowAndClearEmptiesTheTable)
{
    db().exec("insert into SK_YPXX(spid,spmch) values('A1','甲'),('A2','乙')");
    table.load();
    table.rows().setValue(1, "spmch", QString());
    EXPECT_FALSE(table.save());
    EXPECT_EQ(prompter().last(), "当前行[商品名称]还没有填呢！");
    // Now both the id and the name are missing, which shows the order of the checks.
    table.rows().setValue(1, "spid", QString());
    EXPECT_FALSE(table.save());
    EXPECT_EQ(prompter().last(), "当前行[商品名称]还没有填呢！") << "the name wins";

    // Loading again drops the unsaved blanks, so clear() starts from two complete rows.
    table.load();
    db().exec("update BM_YP set SKBM='A1' where BM='0101'");
    // The answer is laid down before the call that asks the question; No leaves both rows in
    // place.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(table.clear());
    EXPECT_EQ(count(), 2);
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(table.clear());
    EXPECT_EQ(prompter().last(), "清空成功！");
    EXPECT_EQ(count(), 0);
    // Clearing empties SK_YPXX alone; the drug keeps its SKBM.
    EXPECT_EQ(db().scalar("select SKBM from BM_YP where BM='0101'").toString(), "A1");
}

TEST_P(DrugMappingTest, TheFilterMatchesIdPrefixOrTheFourTextColumns)
{
    db().exec("insert into SK_YPXX(spid,spbh,sptm,spmch,zjm) values('X100','N1','690001','阿莫西林','AMXL'),"
              "('Y200','X1','690002','布洛芬','BLF')");
    table.load();
    // "X1" shows both rows for different reasons: X100 starts with it, and the other has it as
    // spbh. "100" shows none, since the id is compared from its start. "amx" finds AMXL regardless
    // of case.
    const struct {
        const char *text;
        QList<bool> shown;
    } cases[] = {{"", {true, true}}, {"X1", {true, true}}, {"100", {false, false}}, {"6900", {true, true}},
                 {"布洛", {false, true}}, {"amx", {true, false}}};
    for (const auto &c : cases) {
        table.setFilter(c.text);
        EXPECT_EQ((QList<bool>{table.passes(0), table.passes(1)}), c.shown) << c.text;
    }
}

VM_INSTANTIATE_DB_TEST(DrugMappingTest);
