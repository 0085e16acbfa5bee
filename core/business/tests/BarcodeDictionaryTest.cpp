// The barcode and approval-number dictionary: duplicate question, look-up and copy into the
// empty fields of a drug row.
#include "TestEnv.h"

#include "BarcodeDictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>

using vmtest::DbTest;

namespace {

// A drug row as the drug editor holds it: the fields of BM_YP it shows, all empty.
QSqlRecord drugRow(const QString &code = {})
{
    // Each field is appended without a value, so value("MC").isNull() stays true until a look-up
    // fills it; the tests below rely on that to prove that nothing was copied.
    QSqlRecord r;
    for (const char *name : {"BM", "TM", "MC", "TYMC", "GG", "JXMC", "SCCJ", "PZWH"})
        r.append(QSqlField(name, QMetaType(QMetaType::QString)));
    // A row without a code leaves BM null. The code matters to the duplicate question, which is
    // skipped when the number belongs to the row's own drug.
    if (!code.isEmpty())
        r.setValue("BM", code);
    return r;
}

} // namespace

class BarcodeDictionaryTest : public DbTest {
protected:
    // The place used while the setting is empty. Tests check for this file to see whether a
    // look-up has opened the dictionary at all.
    QString defaultFile() const { return env->folder() + "/data/DB_Codebar.db"; }
    // The setting takes effect on the next call: FileName changes it five times in one environment
    // and expects a new path each time.
    void setStorage(const QString &name) { env->dm().DefaultIni->WriteString("Public", "CodeBarStorage", name); }
};

// A bare name goes into the data folder and gets .db if it has no extension, so "Shop" becomes
// data/Shop.db but "Shop.sqlite" keeps its ending. An absolute path keeps its folder and follows
// the same extension rule.
TEST_P(BarcodeDictionaryTest, FileName)
{
    const struct {
        const char *setting, *file;
    } cases[] = {
        {"", "data/DB_Codebar.db"},
        {"Shop", "data/Shop.db"},
        {"Shop.sqlite", "data/Shop.sqlite"},
        {"/srv/dict/codes.db", "/srv/dict/codes.db"},
        {"/srv/dict/codes", "/srv/dict/codes.db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        setStorage(c.setting);
        const QString expected = QString(c.file).startsWith('/') ? QString(c.file) : env->folder() + "/" + c.file;
        EXPECT_EQ(BLL_1::BarcodeDictionaryFile(), expected);
    }
}

TEST_P(BarcodeDictionaryTest, FillsEmptyFieldsFromTheShippedDictionary)
{
    // The file has to be absent at the start, or its existence after the look-up would not show
    // that the look-up wrote it.
    ASSERT_FALSE(QFileInfo::exists(defaultFile()));
    QSqlRecord row = drugRow();
    row.setValue("GG", "自定规格");
    EXPECT_TRUE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "2000000000060"));
    EXPECT_TRUE(QFileInfo::exists(defaultFile())); // written from the installation's copy
    EXPECT_EQ(row.value("MC").toString(), "藿香正气水");
    EXPECT_EQ(row.value("SCCJ").toString(), "示例制药(成都)有限公司");
    EXPECT_EQ(row.value("PZWH").toString(), "国药准字Z99510001");
    EXPECT_EQ(row.value("GG").toString(), "自定规格"); // a field already set stays
    EXPECT_TRUE(env->prompter().empty());

    // One row serves both failing calls, so the single null check at the end covers the unknown
    // number and the short one.
    QSqlRecord other = drugRow();
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(other, "BM_YP", "2000000000091")); // not in it
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(other, "BM_YP", "200000000006")); // 12 characters
    EXPECT_TRUE(other.value("MC").isNull());

    QSqlRecord byApproval = drugRow();
    EXPECT_TRUE(BLL_1::FillDrugFromApprovalDictionary(byApproval, "BM_YP", "国药准字H99130001"));
    EXPECT_EQ(byApproval.value("MC").toString(), "阿莫西林胶囊");
    EXPECT_EQ(byApproval.value("GG").toString(), "0.25g*24粒");
}

TEST_P(BarcodeDictionaryTest, ShortNumbersNeverOpenTheDictionary)
{
    QSqlRecord row = drugRow();
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "200000000006"));
    // The limit counts bytes, not characters: 国药准字H99130001 has only 13 characters and is still
    // looked up in the test above.
    EXPECT_FALSE(BLL_1::FillDrugFromApprovalDictionary(row, "BM_YP", "H9913000112345")); // 14 bytes
    // The missing file shows that the length is tested before the dictionary is opened or written.
    EXPECT_FALSE(QFileInfo::exists(defaultFile()));
}

TEST_P(BarcodeDictionaryTest, MissingOrBrokenFileIsNoError)
{
    // Only the default file is written from the installation's copy. A configured name without a
    // file just finds nothing, and no file is created for it.
    setStorage("missing");
    QSqlRecord row = drugRow();
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "2000000000060"));
    EXPECT_FALSE(QFileInfo::exists(env->folder() + "/data/missing.db"));

    // QFile::open does not create folders, so data must exist before the broken file can be
    // written.
    QDir(env->folder()).mkpath("data");
    QFile broken(env->folder() + "/data/broken.db");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file needs some content, because SQLite accepts an empty file as a new, empty database.
    broken.write("this is no database at all, only some text that fills the first page");
    broken.close();
    setStorage("broken.db");
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "2000000000060"));
    EXPECT_TRUE(row.value("MC").isNull());
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(BarcodeDictionaryTest, NumberOfAnotherDrug)
{
    Db::Connection &db = env->db();
    // This one drug owns both the barcode and the approval number, so it serves the duplicate
    // check of both look-ups.
    db.exec("insert into BM_YP (BM,MC,TM,PZWH) values ('0001','藿香水','2000000000060','国药准字Z99510001')");
    ScriptedPrompter &p = env->prompter();

    // The same drug: no question.
    QSqlRecord same = drugRow("0001");
    EXPECT_TRUE(BLL_1::FillDrugFromBarcodeDictionary(same, "BM_YP", "2000000000060"));
    EXPECT_TRUE(p.empty());

    // Another drug, answered No: true at once, nothing filled.
    QSqlRecord row = drugRow("0002");
    // Answers are queued before the call that asks, since the question is put and answered inside
    // it.
    p.answer(PromptButton::No);
    // True does not mean that fields were filled: an operator who answers No also gets true, with
    // the row unchanged.
    EXPECT_TRUE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "2000000000060"));
    ASSERT_NE(p.lastRecord(), nullptr);
    EXPECT_EQ(p.last(), "该条码已被[藿香水(0001)]使用，您确信输入正确吗?");
    EXPECT_EQ(p.lastRecord()->caption, "提示：");
    EXPECT_EQ(p.lastRecord()->defaultButton, PromptButton::No);
    EXPECT_TRUE(row.value("MC").isNull());

    // Yes goes on to the dictionary.
    p.answer(PromptButton::Yes);
    EXPECT_TRUE(BLL_1::FillDrugFromBarcodeDictionary(row, "BM_YP", "2000000000060"));
    EXPECT_EQ(row.value("MC").toString(), "藿香正气水");
    p.clear();

    // A short number is still checked for another drug.
    db.exec("insert into BM_YP (BM,MC,TM) values ('0003','短码药','1234')");
    QSqlRecord shortCode = drugRow("0004");
    p.answer(PromptButton::Yes);
    // After Yes the look-up still returns false, because 1234 is too short for the dictionary. The
    // duplicate check therefore runs before the length check.
    EXPECT_FALSE(BLL_1::FillDrugFromBarcodeDictionary(shortCode, "BM_YP", "1234"));
    EXPECT_EQ(p.texts(), QStringList({"该条码已被[短码药(0003)]使用，您确信输入正确吗?"}));
    p.clear();

    QSqlRecord approval = drugRow("0002");
    p.answer(PromptButton::No);
    EXPECT_TRUE(BLL_1::FillDrugFromApprovalDictionary(approval, "BM_YP", "国药准字Z99510001"));
    EXPECT_EQ(p.last(), "该批准文号已被[藿香水(0001)]使用，您确信输入正确吗?");
    EXPECT_TRUE(approval.value("MC").isNull());
}

TEST_P(BarcodeDictionaryTest, CreatedDictionaryHasBothTables)
{
    // The test does not make the folder "own" itself; creating the dictionary has to take care of
    // it.
    const QString file = env->folder() + "/own/dict.db";
    BLL_1::CreateBarcodeDictionary(file);
    Db::ConnectionParams params;
    params.file = file;
    Db::Connection dict;
    dict.open(params);
    EXPECT_EQ(dict.scalar("select count(*) from CodeBar").toInt(), 8);
    EXPECT_EQ(dict.scalar("select count(*) from BWM").toInt(), 8);
    EXPECT_EQ(dict.scalar("select MC from BWM where PZWH=?", {QStringLiteral("国药准字H99120001")}).toString(),
              "布洛芬缓释胶囊");
    // TM is unique in CodeBar, so a barcode look-up can meet at most one row.
    EXPECT_THROW(dict.exec("insert into CodeBar (TM,MC) values ('2000000000015','重复')"), Db::Error);
    dict.close();
    // No .part file may stay behind next to the finished dictionary.
    EXPECT_FALSE(QFileInfo::exists(file + ".part"));
}

VM_INSTANTIATE_DB_TEST(BarcodeDictionaryTest);
