// The drug quality archive: a new archive starts from the drug's category and its first-business
// approval; the required entries; a save writes the archive and the quality review of the
// acceptance lines and the drug's own row at once; a delete leaves the drug;
// the list keeps to a category and narrows by the filter box.
#include "GspTestBase.h"

#include "GspList.h"
#include "QualityArchive.h"

namespace {

class QualityArchiveTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        env->dm().SessionOperator.Name = "张三";
        insert("BM_YPLB", "BM,MC,CC,QY_FLAG", {"01", "西药", 0, "T"});
        insert("BM_YPLB", "BM,MC,CC,QY_FLAG", {"0101", "抗生素", 1, "T"});
        insert("BM_YPLB", "BM,MC,CC,QY_FLAG", {"02", "中成药", 0, "T"});
        const struct {
            const char *code, *name, *category, *jp;
        } drugs[] = {{"Y1", "阿莫西林", "0101", "AMXL"}, {"Y2", "板蓝根", "02", "BLG"}, {"X9Y1", "维生素", "01", "WSS"}};
        for (const auto &d : drugs)
            insert("BM_YP", "BM,MC,TYMC,GG,JXMC,PZWH,SCCJ,CCTJ,LB,JP,QY_FLAG",
                   {d.code, QString::fromUtf8(d.name), QString::fromUtf8(d.name), "10g", "片剂", "国药准字", "华北", "常温",
                    d.category, d.jp, "T"});
        insert("YSD_MX", "ID,XH,NB,YPBM,SCPH,DHRQ,ZLZK", {"A1", 1, 1, "Y1", "P1", "2024-03-01 00:00:00", "合格"});
        insert("YSD_MX", "ID,XH,NB,YPBM,SCPH,DHRQ,ZLZK", {"A1", 2, 2, "Y2", "P2", "2024-03-01 00:00:00", "合格"});
    }
};

TEST_P(QualityArchiveTest, ANewArchiveStartsFromTheCategoryAndTheFilledApprovalEntries)
{
    Gsp::QualityArchive archive;
    EXPECT_FALSE(archive.load(db(), "NONE"));
    ASSERT_TRUE(archive.load(db(), "Y1"));
    EXPECT_TRUE(archive.isNew());
    EXPECT_EQ(archive.text("PZLB"), "抗生素");
    EXPECT_EQ(archive.text("MC"), "阿莫西林");
    ASSERT_EQ(archive.lines().rowCount(), 1);
    EXPECT_TRUE(archive.lines().field("SCPH")->readOnly);
    EXPECT_FALSE(archive.lines().field("ZLZK")->readOnly);
    EXPECT_EQ(archive.lines().displayText(0, archive.lines().indexOfField("DHRQ")), "2024-03-01")
        << "the receipt's day, on both kinds";

    // The approval's entries replace the category and fill the standard and GMP number, where filled.
    insert("GSP_FirstMedicine", "YPBM,ZD1,ZD3,ZD9", {"Y1", "GMP-7", "处方药", ""});
    ASSERT_TRUE(archive.load(db(), "Y1"));
    EXPECT_EQ(archive.text("PZLB"), "处方药");
    EXPECT_EQ(archive.text("GMPZH"), "GMP-7");
    EXPECT_TRUE(archive.text("ZLBZ").isEmpty());
}

TEST_P(QualityArchiveTest, ASaveNeedsTheRequiredEntriesAndWritesTheArchiveTheReviewAndTheDrug)
{
    Gsp::QualityArchive archive;
    ASSERT_TRUE(archive.load(db(), "Y1"));
    QString focus;
    archive.setValue("GMPZH", "GMP-1");
    EXPECT_EQ(archive.missing(focus), "请先填写[GSP证书号]！") << "refused with all else filled";
    EXPECT_EQ(focus, "GSPZH");
    archive.setValue("MC", "");
    EXPECT_EQ(archive.missing(focus), "请先填写[药品名称]！");
    archive.setValue("MC", "阿莫西林胶囊");
    archive.setValue("GSPZH", "GSP-1");
    EXPECT_TRUE(archive.missing(focus).isEmpty());
    archive.lines().setValue(0, "ZLZK", "破损");
    archive.lines().setValue(0, "CLCS", "退货");

    archive.save(db());
    EXPECT_EQ(db().scalar("select GSPZH from GSP_ZLDA where YPBM='Y1'").toString(), "GSP-1");
    EXPECT_EQ(db().scalar("select CZY from GSP_ZLDA where YPBM='Y1'").toString(), "张三");
    EXPECT_EQ(db().scalar("select ZLZK from YSD_MX where YPBM='Y1'").toString(), "破损");
    EXPECT_EQ(db().scalar("select CLCS from YSD_MX where YPBM='Y1'").toString(), "退货");
    EXPECT_EQ(db().scalar("select ZLZK from YSD_MX where YPBM='Y2'").toString(), "合格");
    // The save writes the drug's own row: the name changed here is the drug's.
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林胶囊");
    EXPECT_EQ(db().scalar("select TYMC from BM_YP where BM='Y1'").toString(), "阿莫西林") << "unchanged columns stay";
    EXPECT_EQ(db().scalar("select count(*) from GSP_SJXGJL").toInt(), 0);

    // Saving again writes no second archive; an emptied shelf life clears the drug's.
    db().exec("update BM_YP set YXQX=365 where BM='Y1'");
    ASSERT_TRUE(archive.load(db(), "Y1"));
    EXPECT_EQ(archive.text("YXQX"), "365");
    archive.setValue("YXQX", "");
    archive.save(db());
    archive.save(db());
    EXPECT_EQ(db().scalar("select count(*) from GSP_ZLDA").toInt(), 1);
    EXPECT_TRUE(db().scalar("select YXQX from BM_YP where BM='Y1'").isNull());

    // Another user renamed the drug since the load: the save writes nothing and says why.
    ASSERT_TRUE(archive.load(db(), "Y1"));
    db().exec("update BM_YP set MC='阿莫西林片' where BM='Y1'");
    archive.setValue("MC", "阿莫西林颗粒");
    archive.setValue("GSPZH", "GSP-9");
    EXPECT_THROW(archive.save(db()), Db::Error);
    EXPECT_EQ(db().scalar("select MC from BM_YP where BM='Y1'").toString(), "阿莫西林片");
    EXPECT_EQ(db().scalar("select GSPZH from GSP_ZLDA where YPBM='Y1'").toString(), "GSP-1");

    archive.remove(db());
    EXPECT_EQ(db().scalar("select count(*) from GSP_ZLDA").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from BM_YP where BM='Y1'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from YSD_MX where YPBM='Y1'").toInt(), 1);
}

TEST_P(QualityArchiveTest, TheListKeepsToTheCategoryAndTheFilterBox)
{
    for (const char *code : {"Y1", "Y2", "X9Y1"})
        insert("GSP_ZLDA", "YPBM", {code});
    GspList list(Gsp::QualityArchiveList(), db());
    const struct {
        const char *category, *filter;
        QStringList shown;
    } cases[] = {{"%", "", {"X9Y1", "Y1", "Y2"}},
                 {"01", "", {"X9Y1", "Y1"}},  // a category and those below it
                 {"02", "", {"Y2"}},
                 {"%", "Y1", {"Y1"}},         // the code only where it begins
                 {"%", "板蓝", {"Y2"}},
                 {"%", "WSS", {"X9Y1"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.filter);
        list.setCategory(c.category);
        list.setFilterText(QString());
        list.summary({}, {}, "%");
        list.setFilterText(QString::fromUtf8(c.filter));
        QStringList shown;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            shown << list.rows().value(r, "YPBM").toString();
        EXPECT_EQ(shown, c.shown);
    }
}

VM_INSTANTIATE_DB_TEST(QualityArchiveTest);

} // namespace
